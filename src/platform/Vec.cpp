#include "platform/Vec.h"

#include <cstdio>

// One snprintf per vector: chains of string concatenation trip a false -Wrestrict of g++ 12 at -O3.
std::string Vec2::ToString() const {
    char buf[128];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f)", static_cast<double>(x), static_cast<double>(y));
    return buf;
}

std::string Vec3::ToString() const {
    char buf[192];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", static_cast<double>(x), static_cast<double>(y),
                  static_cast<double>(z));
    return buf;
}
