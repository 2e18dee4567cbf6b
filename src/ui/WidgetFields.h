/*
 * Lets a template set a widget's sprite member by path, through a custom field handler that checks
 * the JSON value, loads the sprite and stores it.
 */
#pragma once
#include <memory>
#include <string>

#include "engine/assets/FieldBinder.h"
#include "engine/assets/Resources.h"
#include "engine/ui/Sprite.h"

// A sprite field of a widget, set in templates by its resource path ("Image/Btn_Green").
template <typename C>
void bindSpriteField(engine::FieldBinder& b, const std::string& name,
                     std::shared_ptr<engine::Sprite> C::*member) {
  b.custom(name,
           [member](engine::Component& comp, const nlohmann::json& j, engine::FieldContext& ctx) {
             C* self = dynamic_cast<C*>(&comp);
             // The handler gets a plain Component, so another class is turned down before the
             // member pointer is applied.
             if (!self) return false;
             // An explicit null clears the sprite, while any other value that is not a string is
             // an error and leaves the member unchanged.
             if (j.is_null()) {
               self->*member = nullptr;
               return true;
             }
             if (!j.is_string()) {
               ctx.error(std::string("expects a sprite path, got ") + j.type_name());
               return false;
             }
             auto sprite = engine::Resources::Load<engine::Sprite>(j.get<std::string>());
             if (!sprite) {
               ctx.warning("no sprite '" + j.get<std::string>() + "'; the placeholder is drawn");
               // A path that does not load still counts as handled, so a missing picture does not
               // fail the field.
               sprite = engine::Sprite::LoadOrPlaceholder(j.get<std::string>());
             }
             self->*member = std::move(sprite);
             return true;
           });
}
