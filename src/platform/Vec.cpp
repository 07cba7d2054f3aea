#include "platform/Vec.h"

#include <cstdio>

namespace {
std::string Format(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    return buf;
}
} // namespace

std::string Vec2::ToString() const { return "(" + Format(x) + ", " + Format(y) + ")"; }

std::string Vec3::ToString() const { return "(" + Format(x) + ", " + Format(y) + ", " + Format(z) + ")"; }
