/*
 * Connects the names used in templates with the UI's enum values and component classes.
 * RegisterUIComponents registers the enum names first and the component types second, and a static
 * flag makes later calls return at once. A new UI component or enumerator that templates should be
 * able to name needs its line here.
 */
#include "engine/ui/UIComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {
namespace {

// A name that is already registered keeps its present type. T appears in no parameter, so each
// call must spell it out, and a type paired with the wrong string would still compile.
template <typename T>
void add(const char* name) {
  if (!ComponentRegistry::find(name)) ComponentRegistry::Register<T>(name);
}

// Names are registered per enum type, so the same word can serve several: "Overflow" belongs to
// both wrap modes and "Horizontal" to a fill method and a grid axis.
void enumNames() {
  RegisterEnumNames<RenderMode>({{"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
                                 {"WorldSpace", RenderMode::WorldSpace}});
  RegisterEnumNames<CanvasScaleMode>(
      {{"ConstantPixelSize", CanvasScaleMode::ConstantPixelSize},
       {"ScaleWithScreenSize", CanvasScaleMode::ScaleWithScreenSize}});
  RegisterEnumNames<Image::Type>({{"Simple", Image::Type::Simple},
                                  {"Sliced", Image::Type::Sliced},
                                  {"Tiled", Image::Type::Tiled},
                                  {"Filled", Image::Type::Filled}});
  RegisterEnumNames<Image::FillMethod>({{"Horizontal", Image::FillMethod::Horizontal},
                                        {"Vertical", Image::FillMethod::Vertical},
                                        {"Radial90", Image::FillMethod::Radial90},
                                        {"Radial180", Image::FillMethod::Radial180},
                                        {"Radial360", Image::FillMethod::Radial360}});
  // Text::settings computes the alignment from the numeric value, value % 3 for the column and
  // value / 3 for the row, so these enumerators must stay numbered row by row. The order of this
  // table plays no part in that, as each entry carries its value.
  RegisterEnumNames<TextAnchor>({{"UpperLeft", TextAnchor::UpperLeft},
                                 {"UpperCenter", TextAnchor::UpperCenter},
                                 {"UpperRight", TextAnchor::UpperRight},
                                 {"MiddleLeft", TextAnchor::MiddleLeft},
                                 {"MiddleCenter", TextAnchor::MiddleCenter},
                                 {"MiddleRight", TextAnchor::MiddleRight},
                                 {"LowerLeft", TextAnchor::LowerLeft},
                                 {"LowerCenter", TextAnchor::LowerCenter},
                                 {"LowerRight", TextAnchor::LowerRight}});
  // A template's choice here affects Text::preferredHeight but not preferredWidth, which measures
  // with Overflow whatever is set.
  RegisterEnumNames<HorizontalWrapMode>(
      {{"Wrap", HorizontalWrapMode::Wrap}, {"Overflow", HorizontalWrapMode::Overflow}});
  // Text::preferredHeight replaces this mode with Overflow, so a template's choice here does not
  // change the height a text asks for.
  RegisterEnumNames<VerticalWrapMode>(
      {{"Truncate", VerticalWrapMode::Truncate}, {"Overflow", VerticalWrapMode::Overflow}});
  RegisterEnumNames<ContentSizeFitter::FitMode>(
      {{"Unconstrained", ContentSizeFitter::FitMode::Unconstrained},
       {"MinSize", ContentSizeFitter::FitMode::MinSize},
       {"PreferredSize", ContentSizeFitter::FitMode::PreferredSize}});
  RegisterEnumNames<GridLayoutGroup::Corner>({{"UpperLeft", GridLayoutGroup::Corner::UpperLeft},
                                              {"UpperRight", GridLayoutGroup::Corner::UpperRight},
                                              {"LowerLeft", GridLayoutGroup::Corner::LowerLeft},
                                              {"LowerRight", GridLayoutGroup::Corner::LowerRight}});
  RegisterEnumNames<GridLayoutGroup::Axis>({{"Horizontal", GridLayoutGroup::Axis::Horizontal},
                                            {"Vertical", GridLayoutGroup::Axis::Vertical}});
  RegisterEnumNames<GridLayoutGroup::Constraint>(
      {{"Flexible", GridLayoutGroup::Constraint::Flexible},
       {"FixedColumnCount", GridLayoutGroup::Constraint::FixedColumnCount},
       {"FixedRowCount", GridLayoutGroup::Constraint::FixedRowCount}});
  RegisterEnumNames<ScrollRect::MovementType>(
      {{"Unrestricted", ScrollRect::MovementType::Unrestricted},
       {"Elastic", ScrollRect::MovementType::Elastic},
       {"Clamped", ScrollRect::MovementType::Clamped}});
}

}  // namespace

void RegisterUIComponents() {
  static bool done = false;
  if (done) return;
  // Set before the work, so a nested call during registration returns instead of starting over.
  done = true;
  enumNames();
  add<RectTransform>("RectTransform");
  add<Canvas>("Canvas");
  add<CanvasGroup>("CanvasGroup");
  add<Mask>("Mask");
  add<RectMask2D>("RectMask2D");
  add<SafeArea>("SafeArea");
  add<Image>("Image");
  add<RawImage>("RawImage");
  add<Text>("Text");
  add<Shadow>("Shadow");
  add<Outline>("Outline");
  add<LayoutElement>("LayoutElement");
  add<HorizontalLayoutGroup>("HorizontalLayoutGroup");
  add<VerticalLayoutGroup>("VerticalLayoutGroup");
  add<GridLayoutGroup>("GridLayoutGroup");
  add<ContentSizeFitter>("ContentSizeFitter");
  add<ScrollRect>("ScrollRect");
  add<Toggle>("Toggle");
  add<ToggleGroup>("ToggleGroup");
}

}  // namespace engine
