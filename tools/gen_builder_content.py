#!/usr/bin/env python3
"""Writes the starter library's component-builder content from the readable sources below: the
Component scripts "Floor" and "Block" (resources/library/scripts) and the object template
"Pavilion" whose builder document makes a floor with a block standing at each of two opposite
edges (resources/library/templates/objects_v2). Text attributes of the stores are Base64 of
UTF-16 (byte-order mark, little-endian), as every store file of the program.

Run from the project root after changing a source here: python3 tools/gen_builder_content.py
"""

import base64
import pathlib
import re

ROOT = pathlib.Path(__file__).resolve().parent.parent
LIBRARY = ROOT / "resources" / "library"

FLOOR_UUID = "{fa138b09-3ee6-4998-bf87-9a6865eb598e}"
BLOCK_UUID = "{7889ddf8-ffe0-47cc-9ccb-e447e224407c}"
PAVILION_UUID = "{148fc6f1-57b8-4203-a2af-3bce7b463fc7}"
BOX_TEMPLATE_UUID = "{2208e775-a7ff-4fe3-9e49-b243ba411c81}"
DEFAULT_MATERIAL_UUID = "{618c2bea-b162-4cef-8bf0-e011cd02b565}"
WOOD_MATERIAL_UUID = "{83f6aff7-f376-4648-b943-adbf1e79c529}"

# A box component: a unit cube scaled to "wide" by "deep" by "high" and lifted so that it stands on
# its origin, feeding a material dispatcher with one slot and the two transforms the builder
# places it with (the master transform last). Static: the build keeps its graph and measures it.
BOX_COMPONENT = """// %(title)s: %(what)s
class %(className)s
{
    void onAttributes( Builder &builder, ParameterContainer &pc )
    {
        pc.addStringParam( "wide", "Wide", "%(wide)s" );
        pc.addStringParam( "deep", "Deep", "%(deep)s" );
        pc.addStringParam( "high", "High", "%(high)s" );
        builder.setMeshType( Static );
        builder.setPlacementMode( PlaceOnTop );
        builder.registerMaterial( "%(group)s", "main", "all", "Default" );
    }

    void onInitGraph( Builder &builder, ParameterContainer &pc, NodeGraph &parent )
    {
        NodeGraph@ graph = parent.addSubGraph();
        if ( graph is null )
            return;
        builder.setGraph( graph );
        Node@ shape = graph.addNode( "geometry.shape" );
        Node@ dispatcher = graph.addNode( "matdispatcher" );
        Node@ size = graph.addNode( "geometry.afftrans" );
        Node@ local = graph.addNode( "geometry.afftrans" );
        Node@ master = graph.addNode( "geometry.afftrans" );
        shape.setListParam( "primitiveType", 2 );
        size.setName( "size" );
        shape.connect( "out", dispatcher, "geom" );
        dispatcher.connect( "out", size, "in" );
        size.connect( "out", local, "in" );
        local.connect( "out", master, "in" );
        builder.registerNode( MaterialDispatcher, dispatcher );
        builder.registerNode( LocalTransform, local );
        builder.registerNode( MasterTransform, master );
    }

    void onBuild( Builder &builder, ParameterContainer &pc, NodeGraph &build )
    {
        Node@ size = build.findNodeByName( "size" );
        if ( size is null )
            return;
        float high = builder.attributeValueInMeter( "high", pc );
        size.setFloatParam( "scale", builder.attributeValueInMeter( "wide", pc ), 0 );
        size.setFloatParam( "scale", builder.attributeValueInMeter( "deep", pc ), 1 );
        size.setFloatParam( "scale", high, 2 );
        size.setFloatParam( "position", high / 2, 2 );
    }
}
"""

FLOOR = {
    "uuid": FLOOR_UUID,
    "name": "Floor",
    "className": "Component_Floor",
    "description": "A flat box to build on: \"wide\" by \"deep\", \"high\" thick, one material.",
    "code": BOX_COMPONENT % {
        "title": "Floor", "what": "a flat box to build on, standing on its origin.",
        "className": "Component_Floor", "wide": "4 meter", "deep": "4 meter",
        "high": "0.2 meter", "group": "floor"},
}

BLOCK = {
    "uuid": BLOCK_UUID,
    "name": "Block",
    "className": "Component_Block",
    "description": "A box of \"wide\" by \"deep\" by \"high\" with one material, placed on its "
                   "parent.",
    "code": BOX_COMPONENT % {
        "title": "Block", "what": "a box placed on its parent, standing on its origin.",
        "className": "Component_Block", "wide": "0.4 meter", "deep": "4 meter",
        "high": "1 meter", "group": "block"},
}


def b64(text):
    return base64.b64encode(b"\xff\xfe" + text.encode("utf-16-le")).decode("ascii")


def attributes(pairs):
    return " ".join('%s="%s"' % (key, value) for key, value in pairs)


def script_file(script):
    pairs = [("name", b64(script["name"])), ("className", b64(script["className"])),
             ("version", b64("01.000")), ("type", "3"),
             ("description", b64(script["description"])), ("code", b64(script["code"])),
             ("uuid", b64(script["uuid"]))]
    return "<!DOCTYPE OVScript>\n<OVScript %s/>\n" % attributes(pairs)


def component(script, name, x_mode, children=(), bindings=()):
    pairs = [("uuid", script["uuid"]), ("className", b64(script["className"])),
             ("name", b64(name)), ("active", "1"), ("activeVariableBinding", b64("")),
             ("relXPosMode", str(x_mode)), ("relYPosMode", "1"), ("relZPosMode", "0"),
             ("relXPosOffset", b64("")), ("relYPosOffset", b64("")),
             ("relZPosOffset", b64("")), ("rotationX", "0"), ("rotationY", "0"),
             ("rotationZ", "0"), ("placementFaceName", b64("front")),
             ("materialPath0", "%s.main.0" % script["name"].lower()), ("materialAreas0", "all")]
    for i, (attribute, variable) in enumerate(bindings):
        pairs += [("bindingAttribute%d" % i, attribute), ("bindingType%d" % i, "1"),
                  ("bindingValue%d" % i, variable)]
    for i, area in enumerate(("Default", "Inside", "Outside")):
        pairs += [("areaNameAlias%d" % i, area), ("areaNameAliasValue%d" % i, "")]
    inner = "".join(children)
    return "<Component %s>%s</Component>" % (attributes(pairs), inner)


def material(group, uuid, keywords):
    return "<Material %s/>" % attributes([
        ("group", group), ("subGroup", "main"), ("subGroupId", "0"), ("materialUuid", uuid),
        ("materialDefaultAdjectives", b64("")), ("materialAdjective", b64("")),
        ("materialWDSGKeywords", b64(keywords))])


def pavilion_document():
    blocks = [component(BLOCK, "Left Block", 0, bindings=[("high", "height")]),
              component(BLOCK, "Right Block", 2)]
    floor = component(FLOOR, "Base Area", 1, children=blocks)
    codes = "".join("<Code %s/>" % attributes([
        ("uuid", s["uuid"]), ("className", b64(s["className"])), ("code", b64(s["code"]))])
        for s in (FLOOR, BLOCK))
    variables = '<Variable name="%s" value="%s"/>' % (b64("height"), b64("1 meter"))
    return ("<!DOCTYPE LathmereBuilder>\n<Builder><Components>%s</Components>"
            "<Materials>%s%s</Materials><Variables>%s</Variables>"
            "<ComponentCodes>%s</ComponentCodes></Builder>\n") % (
        floor, material("floor", DEFAULT_MATERIAL_UUID, "main"),
        material("block", WOOD_MATERIAL_UUID, ""), variables, codes)


def pavilion_template():
    # The stored graph, shown where a template's own graph is shown, is the box template's cube;
    # objects of the template are built from the document.
    box = (LIBRARY / "templates" / "objects_v2" / BOX_TEMPLATE_UUID).read_text()
    replaced = {
        "name": b64("Pavilion"), "uuid": b64(PAVILION_UUID), "type": b64("Building"),
        "alternativeNames": b64(""),
        "description": b64("A floor with a block standing at each of two opposite edges; the "
                           "variable \"height\" sets the left block's height."),
    }
    element = re.search(r"<template [^>]*/>", box).group(0)
    for key, value in replaced.items():
        element, count = re.subn(r'\b%s="[^"]*"' % key, '%s="%s"' % (key, value), element)
        assert count == 1, key
    element = element[:-2] + ' useInstanceBuilderXML="1" instanceBuilderXML="%s"/>' % b64(
        pavilion_document())
    graph = re.sub(r'(<graph name=")[^"]*(" uid="3">)', r"\g<1>%s\2" % b64("Pavilion"), box, 1)
    return graph.replace(re.search(r"<template [^>]*/>", graph).group(0), element)


def main():
    scripts = LIBRARY / "scripts"
    for script in (FLOOR, BLOCK):
        (scripts / script["uuid"]).write_text(script_file(script))
    (LIBRARY / "templates" / "objects_v2" / PAVILION_UUID).write_text(pavilion_template())
    (ROOT / "fuzz" / "corpus" / "builder_document").mkdir(parents=True, exist_ok=True)
    (ROOT / "fuzz" / "corpus" / "builder_document" / "pavilion").write_text(pavilion_document())


if __name__ == "__main__":
    main()
