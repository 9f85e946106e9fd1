#include "engine/base/Application.hpp"

#include "engine/base/Director.hpp"

namespace engine {
namespace {

Application* gCurrent = nullptr;

}  // namespace

Application::Application() { gCurrent = this; }

Application::~Application() {
    if (gCurrent == this) gCurrent = nullptr;
}

Application* Application::getInstance() { return gCurrent; }

// The front ends hold the engine at the director's one entry point; the application is theirs.
Director& Application::director() const { return *Director::getInstance(); }

}  // namespace engine
