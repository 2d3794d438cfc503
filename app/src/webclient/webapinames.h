#pragma once

// The wire names of the web service in one table: the method names the request classes append to
// the base address, the form fields they send and the reply members they read. Every request
// class takes its names from here.

namespace WebApiNames {

// Methods, by family.
namespace Method {
constexpr char getUserSession[] = "get_user_session";

constexpr char getFirstObject[] = "get_first_object";
constexpr char getNextObject[] = "get_next_object";
constexpr char downloadObject[] = "download_object";
constexpr char downloadObjectXmlContent[] = "download_object_xml_content";
constexpr char uploadObject[] = "upload_object";
constexpr char searchObjects[] = "search_objects";
constexpr char getFirstMaterial[] = "get_first_material";
constexpr char getNextMaterial[] = "get_next_material";
constexpr char downloadMaterial[] = "download_material";
constexpr char downloadMaterialXmlContent[] = "download_material_xml_content";
constexpr char uploadMaterial[] = "upload_material";
constexpr char searchMaterials[] = "search_materials";

constexpr char getFirstNlpExtension[] = "get_first_nlp_extension";
constexpr char getNextNlpExtension[] = "get_next_nlp_extension";
constexpr char downloadNlpExtension[] = "download_nlp_extension";
constexpr char downloadNlpXmlContent[] = "download_nlp_xml_content";
constexpr char uploadNlpExtension[] = "upload_nlp_extension";
constexpr char searchNlpExtensions[] = "search_nlp_extensions";

constexpr char getOvScripts[] = "get_ov_scripts";
constexpr char searchOvScripts[] = "search_ov_scripts";
constexpr char uploadOvScript[] = "upload_ov_script";
constexpr char downloadOvScriptXmlContent[] = "download_ov_script_xml_content";

constexpr char getAvailableObjects[] = "get_available_objects";
constexpr char getAvailableMaterials[] = "get_available_materials";
constexpr char getAvailableNlp[] = "get_available_nlp";
constexpr char fetchIcon[] = "fetch_icon";
constexpr char getAvailableExamples[] = "get_available_examples";
constexpr char getAvailableImages[] = "get_available_images";
constexpr char renderImage[] = "render_image";
constexpr char deleteImage[] = "delete_image";
constexpr char getProductVersion[] = "get_product_version";

constexpr char getAvailableZefmedia[] = "get_available_zefmedia";
constexpr char getFirstZefmedia[] = "get_first_zefmedia";
constexpr char getNextZefmedia[] = "get_next_zefmedia";
constexpr char downloadZefmedia[] = "download_zefmedia";
constexpr char downloadZefmediaXmlContent[] = "download_zefmedia_xml_content";
constexpr char uploadZefmedia[] = "upload_zefmedia";
constexpr char searchZefmedia[] = "search_zefmedia";
constexpr char getAvailableZefScriptNodes[] = "get_available_zef_script_nodes";
constexpr char searchZefScriptNodes[] = "search_zef_script_nodes";
constexpr char uploadZefScriptNode[] = "upload_zef_script_node";
// Without "node", unlike the other script-node methods.
constexpr char downloadZefScriptXmlContent[] = "download_zef_script_xml_content";

// Relative paths under the base address, appended unchanged.
constexpr char cloudImages[] = "images";
constexpr char cloudModifyImage[] = "api/modify_image";
constexpr char cloudSendMessage[] = "api/send_message";

constexpr char uploadBaseGraph[] = "upload_base_graph";
constexpr char deleteBaseGraph[] = "delete_base_graph";
constexpr char modifyBaseGraph[] = "modify_base_graph";
constexpr char sessionUpload[] = "session_upload";
constexpr char sessionDelete[] = "session_delete";
constexpr char sessionStatus[] = "session_status";
constexpr char sessionGetGraph[] = "session_get_graph";
constexpr char sessionStartSync[] = "session_start_sync";
constexpr char sessionStart[] = "session_start";
constexpr char sessionModifySync[] = "session_modify_sync";
constexpr char sessionModify[] = "session_modify";
constexpr char sessionRenderSync[] = "session_render_sync";
constexpr char sessionRender[] = "session_render";
constexpr char notifySessionCreated[] = "notify_session_created";
constexpr char notifySessionModified[] = "notify_session_modified";
constexpr char notifyImageRendered[] = "notify_image_rendered";
constexpr char ulmoGetBaseGraphs[] = "ulmo_get_base_graphs";
constexpr char ulmoGetExistingSessions[] = "ulmo_get_existing_sessions";
constexpr char renderWithText[] = "render_with_text";
constexpr char renderWithGraph[] = "render_with_graph";
constexpr char renderWithSession[] = "render_with_session";
constexpr char ulmoCreateScene[] = "ulmo_create_scene";
} // namespace Method

// Record names: the reply member that carries a family's record.
namespace Record {
constexpr char object[] = "object";
constexpr char material[] = "material";
constexpr char nlpExtension[] = "nlp_extension";
constexpr char ovScript[] = "ov_script";
constexpr char user[] = "user";
// The image-effect projects carry their record under three names: the first record under
// "zef_media", the next record, the metadata and the upload under "zefmedia", the XML document
// under "live_zefmedia".
constexpr char firstZefmedia[] = "zef_media";
constexpr char zefmedia[] = "zefmedia";
constexpr char liveZefmedia[] = "live_zefmedia";
constexpr char zefScriptNode[] = "zef_script_node";
} // namespace Record

// Form fields and reply members.
namespace Field {
constexpr char token[] = "token";
constexpr char login[] = "login";
constexpr char password[] = "password";
constexpr char uuid[] = "uuid";
constexpr char version[] = "version";
constexpr char id[] = "id";
constexpr char name[] = "name";
constexpr char createdBy[] = "created_by";
constexpr char createdAt[] = "created_at";
constexpr char userId[] = "user_id";
constexpr char views[] = "views";
constexpr char icon[] = "icon";
constexpr char xmlContent[] = "xml_content";
constexpr char keyword[] = "keyword";
constexpr char message[] = "message";
constexpr char objectCount[] = "object_count";
constexpr char materialCount[] = "material_count";
constexpr char supportedLanguage[] = "supported_language";
constexpr char nlpType[] = "nlp_type";
constexpr char ovScriptType[] = "ov_script_type";
constexpr char imageType[] = "image_type";
constexpr char width[] = "width";
constexpr char height[] = "height";
constexpr char quality[] = "quality";
constexpr char title[] = "title";
constexpr char text[] = "text";
constexpr char imageId[] = "image_id";
constexpr char product[] = "product";
constexpr char city[] = "city";
constexpr char country[] = "country";
constexpr char postalCode[] = "postal_code";
constexpr char failedLoginCount[] = "failed_login_count";
constexpr char currentLoginAt[] = "current_login_at";
constexpr char loginCount[] = "login_count";
constexpr char lastLoginAt[] = "last_login_at";
constexpr char email[] = "email";
constexpr char zefMediaCount[] = "zef_media_count";
constexpr char secretToken[] = "secret_token";
constexpr char appToken[] = "app_token";
constexpr char cloudLog[] = "cloud_log";
constexpr char cloudImage[] = "cloud_image";
constexpr char graph[] = "graph";
constexpr char revisionText[] = "revision_text";
constexpr char subject[] = "subject";
constexpr char messageBody[] = "message_body";
constexpr char priority[] = "priority";
constexpr char secret[] = "secret";
constexpr char session[] = "session";
constexpr char sessionId[] = "session_id";
constexpr char graphId[] = "graph_id";
constexpr char requestToken[] = "request_token";
constexpr char image[] = "image";
constexpr char log[] = "log";
constexpr char reportMessage[] = "report_message";
constexpr char renderId[] = "render_id";
constexpr char graphs[] = "graphs";
constexpr char sessions[] = "sessions";
constexpr char scene[] = "scene";
constexpr char startupTime[] = "startuptime";
constexpr char openTime[] = "opentime";
constexpr char nlpTime[] = "nlptime";
constexpr char traceTime[] = "tracetime";
constexpr char exportTime[] = "exporttime";
} // namespace Field

} // namespace WebApiNames
