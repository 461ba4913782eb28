#pragma once
// The platform and hunt pieces the animal behaviours drive, in one place.
#include "hunt/game_manager.h"
#include "platform/anim/animation.h"
#include "platform/audio/audio.h"
#include "platform/engine/log.h"
#include "platform/kit/player_body.h"
#include "platform/nav/nav.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/ui/widgets.h"
