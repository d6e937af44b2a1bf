// A view for platforms that have not opened one before the engine starts.
#pragma once

#include <string>

#include "platform/engine/frame/director.h"

namespace eng {

// Frame size = the design size; the director keeps it for the process's life.
View* createDefaultView(const std::string& title);

}  // namespace eng
