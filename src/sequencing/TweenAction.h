#pragma once

#include "platform/Event.h"
#include "sequencing/InlineFunction.h"

#include <functional>
#include <memory>

// What the sequencing layer calls back: a continuation handed to a step, a tween's completion.
// Held inline, so starting and chaining steps allocates nothing; an Action fits in it.
using TweenCallback = InlineFunction<void(), 64>;

// A step of timed work: it receives its continuation and calls it once, when its work is done
// (at once, or later from an animation, a timer or a window). Steps are made once per sequence,
// not per frame, so they may capture what they like.
using TweenAction = std::function<void(TweenCallback continuation)>;

// A step as a shared object, so that a sequence can find and remove the very step it was given,
// and so that one step can be handed to several sequences.
using TweenStep = std::shared_ptr<const TweenAction>;
