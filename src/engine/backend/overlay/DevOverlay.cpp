/*
 * Runs a Dear ImGui panel on an existing SDL window and GL context. Events go through
 * handleEvent(), which tells the caller whether to keep them from the game, and draw() then runs
 * one ImGui frame. Button, slider and jump callbacks run inside draw(), in the middle of that
 * frame.
 */
#include "engine/backend/overlay/DevOverlay.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

namespace engine::overlay {

// mapId_ reads panel_, not the moved-from parameter; this works because panel_ is declared first.
DevOverlay::DevOverlay(SDL_Window* window, void* glContext, DevPanel panel)
    : panel_(std::move(panel)), mapId_(panel_.firstMap) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;  // nothing written beside the game
  ImGui::StyleColorsDark();
  ImGui_ImplSDL2_InitForOpenGL(window, glContext);
  ImGui_ImplOpenGL3_Init("#version 330 core");
}

// The backends use the ImGui context while shutting down, so it is destroyed last.
DevOverlay::~DevOverlay() {
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

bool DevOverlay::handleEvent(const SDL_Event& event) {
  // Tested before visibility, so F1 also works while hidden; ignoring repeats keeps a held key
  // from flickering the panel.
  if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F1 && !event.key.repeat) {
    toggle();
    return true;
  }
  if (!visible_) return false;
  ImGui_ImplSDL2_ProcessEvent(&event);
  const ImGuiIO& io = ImGui::GetIO();
  const bool mouse = event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP ||
                     event.type == SDL_MOUSEMOTION || event.type == SDL_MOUSEWHEEL;
  const bool keys =
      event.type == SDL_KEYDOWN || event.type == SDL_KEYUP || event.type == SDL_TEXTINPUT;
  return (mouse && io.WantCaptureMouse) || (keys && io.WantCaptureKeyboard);
}

void DevOverlay::draw() {
  // Frames go on while hidden, so the panel is ready (ImGui lays a new window out on its second
  // frame) and the frame rate is measured.
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  if (visible_) {
    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
    ImGui::Begin("Developer (F1)", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::Text("%.1f fps  %.2f ms", io.Framerate, 1000.0f / (io.Framerate > 0 ? io.Framerate : 1));
    ImGui::Separator();
    // A button with an empty action is still shown but does nothing.
    for (auto& [label, action] : panel_.buttons)
      if (ImGui::Button(label.c_str()) && action) action();
    if (panel_.getTimeScale && panel_.setTimeScale) {
      float scale = panel_.getTimeScale();
      if (ImGui::SliderFloat("time scale", &scale, 0.0f, 4.0f, "%.2f")) panel_.setTimeScale(scale);
    }
    if (panel_.jumpToMap) {
      ImGui::InputInt("map", &mapId_);
      ImGui::SameLine();
      if (ImGui::Button("Jump")) panel_.jumpToMap(mapId_);
    }
    ImGui::End();
  }
  // Ends the frame that NewFrame() began, so it must run even while hidden; only the GL drawing is
  // skipped.
  ImGui::Render();
  if (visible_) ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace engine::overlay
