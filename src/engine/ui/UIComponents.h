#pragma once

namespace engine {

// Registers the UI toolkit's component types for templates (RectTransform, Canvas, Image,
// Text, CanvasGroup, Mask, RectMask2D, SafeArea, Shadow, Outline, LayoutElement, the layout
// groups, ContentSizeFitter, ScrollRect, Toggle, ToggleGroup) and the names of their enum
// fields. Runs once; the built-in component registration calls it.
void RegisterUIComponents();

}  // namespace engine
