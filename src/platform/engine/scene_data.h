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
#include <vector>

#include "platform/engine/reflect.h"

namespace platform {

class World;
class SceneObject;

Json readSceneFile(const std::string& path, std::string* error);
bool buildObjects(World& world, const Json& doc, const std::string& fileName, bool asTemplate,
                  std::vector<SceneObject*>& roots, std::string* error);
bool buildSceneFromDoc(World& world, int index, const Json& doc, std::string* error);
SceneObject* loadTemplateFile(World& world, const std::string& name, std::string* error);

} // namespace platform
