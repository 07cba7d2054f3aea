#pragma once

#include "platform/Event.h"

#include <functional>
#include <memory>

// A step of timed work: it receives its continuation and calls it once, when its work is done
// (at once, or later from an animation, a timer or a window).
using TweenAction = std::function<void(Action continuation)>;

// A step as a shared object, so that a sequence can find and remove the very step it was given,
// and so that one step can be handed to several sequences.
using TweenStep = std::shared_ptr<const TweenAction>;
