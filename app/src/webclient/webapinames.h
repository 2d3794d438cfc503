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
} // namespace Method

// Record names: the reply member that carries a family's record.
namespace Record {
constexpr char object[] = "object";
constexpr char material[] = "material";
constexpr char nlpExtension[] = "nlp_extension";
constexpr char ovScript[] = "ov_script";
constexpr char user[] = "user";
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
} // namespace Field

} // namespace WebApiNames
