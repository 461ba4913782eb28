#pragma once
// Scene data: JSON files that create objects, components and field values.
//
//   { "objects": [ OBJECT, ... ] }                      a scene (scenes/<Name>.json)
//   OBJECT                                              a template (scenes/templates/<Name>.json)
//
//   OBJECT = { "name": "...", "tag": "...", "layer": "Default" | 8, "active": true,
//              "position": [x,y,z], "rotation": [pitch,yaw,roll] (degrees), "scale": [x,y,z],
//              "components": [ { "type": "TypeName", "enabled": true, "fields": { ... } } ],
//              "children": [ OBJECT, ... ] }
//          | { "instance": "TemplateName", ...the keys above as overrides...,
//              "set": { "Type.field": VALUE, "Child/Path:Type.field": VALUE } }
//
// References are paths: "/a/b" from the scene roots, "." the object itself, "./x" beneath
// it, "^/x" beneath the root of the tree being defined, "template:Name" a template.
// A load either builds everything or nothing; the message names file, object and field.
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/reflect.h"
#include "platform/engine/value_json.h"

namespace platform {

class World;
class SceneObject;

// Each of these throws SceneDataError when the data cannot be read or built, its message naming
// the file (and the object and field where there is one); nothing of a failed build is left.
// World's loads turn it into their results.

Json readSceneFile(const std::string& path);
// Parses scene data text (a scene file, a template, the scene list). What nests deeper than any
// scene needs is left out while parsing, so nothing recursive ever meets it, and the document
// carries kCutDeeper: building it is refused with the loader's nesting message. Malformed
// text: "<fileName>: malformed JSON: ...".
Json parseSceneText(const std::string& text, const std::string& fileName);
// The key that marks a document something was left out of (never a key of scene data).
extern const std::string kCutDeeper;
// A name that can only name a file inside its own folder (a scene, a template): not empty, and
// no '/', '\\', ".." or NUL in it.
bool plainFileName(std::string_view name);
// The loader's message for objects nested too deep.
std::string nestingTooDeep();
// The roots built, inert (outside the running scene).
std::vector<SceneObject*> buildObjects(World& world, const Json& doc, const std::string& fileName,
                                       bool asTemplate);
void buildSceneFromDoc(World& world, int index, const Json& doc);
SceneObject* loadTemplateFile(World& world, const std::string& name);

} // namespace platform
