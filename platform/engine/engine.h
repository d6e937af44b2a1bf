// Everything a scene needs from the engine.
#pragma once

#include "actions.h"
#include "assets.h"
#include "audio.h"
#include "base.h"
#include "director.h"
#include "events.h"
#include "label.h"
#include "log.h"
#include "menu.h"
#include "node.h"
#include "particles.h"
#include "progress_bar.h"
#include "sprite.h"
#include "texture.h"
#include "touch.h"
#include "warmup.h"
