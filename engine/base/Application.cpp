/*
 * Tracks the current Application in one process-wide pointer; the destructor clears it only when
 * it still names the dying object, so a newer application stays registered.
 */
#include "engine/base/Application.hpp"

namespace engine {
namespace {

Application* gCurrent = nullptr;

}  // namespace

Application::Application() { gCurrent = this; }

Application::~Application() {
    if (gCurrent == this) gCurrent = nullptr;
}

Application* Application::getInstance() { return gCurrent; }

}  // namespace engine
