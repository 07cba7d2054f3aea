#include "platform/render/Camera.h"

#include <gtest/gtest.h>

namespace {
struct WindowCase {
    const char* name;
    Vec2 window;
    Rect viewport; // where the 540 x 960 screen lands
};

const WindowCase windows[] = {
    {"native", {540, 960}, {0, 0, 540, 960}},
    {"double", {1080, 1920}, {0, 0, 1080, 1920}},
    {"landscape, bars left and right", {1920, 1080}, {656.25f, 0, 607.5f, 1080}},
    {"tall phone, bars above and below", {540, 1200}, {0, 120, 540, 960}},
};

TEST(CameraTest, LetterboxedViewportForEveryWindowShape) {
    for (const auto& c : windows) {
        Camera camera;
        camera.SetWindowSize(c.window);
        const Rect v = camera.Viewport();
        EXPECT_NEAR(v.x, c.viewport.x, 1e-3) << c.name;
        EXPECT_NEAR(v.y, c.viewport.y, 1e-3) << c.name;
        EXPECT_NEAR(v.w, c.viewport.w, 1e-3) << c.name;
        EXPECT_NEAR(v.h, c.viewport.h, 1e-3) << c.name;
    }
}

TEST(CameraTest, ScreenAndWorldRoundTripThroughTheLetterbox) {
    for (const auto& c : windows) {
        Camera camera;
        camera.SetWindowSize(c.window);
        camera.position = {3, -2};
        camera.worldHeight = 12;
        for (Vec3 world : {Vec3{3, -2, 0}, Vec3{0, 0, 0}, Vec3{5.5f, 4, 0}, Vec3{-1.25f, -7.5f, 0}}) {
            const Vec3 back = camera.ScreenToWorld(camera.WorldToScreen(world));
            EXPECT_NEAR(back.x, world.x, 1e-4) << c.name;
            EXPECT_NEAR(back.y, world.y, 1e-4) << c.name;
        }
        // The middle of the window shows the camera's position; the viewport's top edge is
        // half the world height above it (y up), its left edge half the width to the left.
        const Rect v = camera.Viewport();
        const Vec3 centre = camera.ScreenToWorld({c.window.x / 2, c.window.y / 2});
        EXPECT_NEAR(centre.x, 3, 1e-4) << c.name;
        EXPECT_NEAR(centre.y, -2, 1e-4) << c.name;
        const Vec3 topLeft = camera.ScreenToWorld({v.x, v.y});
        EXPECT_NEAR(topLeft.y, -2 + 6, 1e-4) << c.name;
        EXPECT_NEAR(topLeft.x, 3 - 6 * 540.0f / 960.0f, 1e-4) << c.name;
    }
}

TEST(CameraTest, CanvasPixelsAreTheLogicalScreenInsideTheBars) {
    Camera camera;
    camera.SetWindowSize({1920, 1080});
    const Vec2 canvas = camera.ScreenToCanvas({656.25f + 607.5f, 1080});
    EXPECT_NEAR(canvas.x, 540, 1e-3);
    EXPECT_NEAR(canvas.y, 960, 1e-3);
    const Vec2 screen = camera.CanvasToScreen({270, 480});
    EXPECT_NEAR(screen.x, 960, 1e-3);
    EXPECT_NEAR(screen.y, 540, 1e-3);
    // A world point maps to the same canvas pixel whatever the window.
    Camera native;
    const Vec2 a = camera.WorldToCanvas({1.5f, 2, 0}), b = native.WorldToCanvas({1.5f, 2, 0});
    EXPECT_NEAR(a.x, b.x, 1e-3);
    EXPECT_NEAR(a.y, b.y, 1e-3);
}
} // namespace
