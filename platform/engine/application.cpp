/*
 * Registers an application with the engine current at its construction, while the static accessors
 * use whichever engine is current at the call.
 */
#include "platform/engine/application.h"

#include "platform/engine/engine_context.h"

namespace eng {

Application::Application() : engine_(&Engine::current()) { engine_->application = this; }

Application::~Application() {
    // Another application may have registered since; its entry must stay.
    if (engine_->application == this) engine_->application = nullptr;
}

Application* Application::current() { return Engine::current().application; }

void Application::setGLContextAttrs(const GLContextAttrs& attrs) { Engine::current().glContextAttrs = attrs; }

const GLContextAttrs& Application::glContextAttrs() { return Engine::current().glContextAttrs; }

}  // namespace eng
