/*
 * Checks the sizes that named device profiles give, and how Letterbox fits a frame of such a size
 * into a window of another shape. Both tests run a table of cases with the expected numbers
 * written out. The letterbox cases go from a mouse position in the window to a pixel of the frame
 * and, where the point lies on the picture, back again.
 */
#include <gtest/gtest.h>

#include "engine/platform/desktop/DeviceProfile.h"
#include "engine/platform/desktop/Letterbox.h"

using engine::Letterbox;

TEST(DeviceProfileTest, ProfilesGiveTheirScreenInPixels) {
    struct Case {
        const char* name;
        engine::DevicePlatform platform;
        int width, height;
        bool highResolution;
    };
    // The size in a name is multiplied by two when it ends in @2x, so 320x480 becomes 640x960
    // pixels and highResolution is set. Width comes first as written, which makes android-1280x720
    // a landscape screen.
    const Case cases[] = {
        {"android-720x1280", engine::DevicePlatform::Android, 720, 1280, false},
        {"android-480x800", engine::DevicePlatform::Android, 480, 800, false},
        {"android-1280x720", engine::DevicePlatform::Android, 1280, 720, false},
        {"iphone-320x480@2x", engine::DevicePlatform::IPhone, 640, 960, true},
        {"iphone-320x480", engine::DevicePlatform::IPhone, 320, 480, false},
        {"ipad-768x1024", engine::DevicePlatform::IPad, 768, 1024, false},
        {"android-1080x2340", engine::DevicePlatform::Android, 1080, 2340, false},
    };
    for (const Case& c : cases) {
        auto profile = engine::findDeviceProfile(c.name);
        // Stops the test on an unknown name, as the lines below dereference the profile.
        ASSERT_TRUE(profile) << c.name;
        EXPECT_EQ(profile->platform, c.platform) << c.name;
        EXPECT_EQ(profile->widthPixels(), c.width) << c.name;
        EXPECT_EQ(profile->heightPixels(), c.height) << c.name;
        EXPECT_EQ(profile->highResolution, c.highResolution) << c.name;
    }
    EXPECT_EQ(engine::defaultDeviceProfile().name, "android-720x1280");
    // A platform without a size names no profile.
    EXPECT_FALSE(engine::findDeviceProfile("android"));
}

TEST(LetterboxTest, FitsTheScreenAndMapsTheMouseBack) {
    struct Case {
        int frameW, frameH, drawableW, drawableH, windowW, windowH;
        Letterbox::Rect viewport; // GL origin bottom-left
        float mouseX, mouseY;     // window coordinates, top-left
        float frameX, frameY;     // frame pixels, top-left
        bool inside;
    };
    // The smaller of the two ratios sets the scale and the rest is split into equal bars. In the
    // wide window 800/1280 = 0.625 is below 1000/720, so the picture is 720 * 0.625 = 450 wide
    // with (1000 - 450) / 2 = 275 on each side; the mouse at 275, 400 is then frame pixel 0, 640.
    const Case cases[] = {
        // Same size: identity.
        {720, 1280, 720, 1280, 720, 1280, {0, 0, 720, 1280}, 100, 200, 100, 200, true},
        // Half size.
        {720, 1280, 360, 640, 360, 640, {0, 0, 360, 640}, 180, 0, 360, 0, true},
        // Wide window: bars left and right; the left edge of the screen is at 160.
        {720, 1280, 1000, 800, 1000, 800, {275, 0, 450, 800}, 275, 400, 0, 640, true},
        // Tall window: bars above and below; a click on the top bar clamps to the top edge.
        {1280, 720, 640, 1000, 640, 1000, {0, 320, 640, 360}, 320, 100, 640, 0, false},
        // High-density window: drawable pixels are twice the window coordinates.
        {640, 960, 1280, 1920, 640, 960, {0, 0, 1280, 1920}, 320, 480, 320, 480, true},
    };
    for (const Case& c : cases) {
        Letterbox box(c.frameW, c.frameH, c.drawableW, c.drawableH);
        Letterbox::Rect v = box.viewport();
        EXPECT_EQ(v.x, c.viewport.x) << c.drawableW << "x" << c.drawableH;
        EXPECT_EQ(v.y, c.viewport.y) << c.drawableW << "x" << c.drawableH;
        EXPECT_EQ(v.width, c.viewport.width) << c.drawableW << "x" << c.drawableH;
        EXPECT_EQ(v.height, c.viewport.height) << c.drawableW << "x" << c.drawableH;
        // The window size is passed separately because the mouse is not measured in drawable
        // pixels. In the high-density case window x 320 is drawable x 640, and the scale of 2
        // brings it back to frame x 320.
        Letterbox::FramePoint p = box.toFrame(c.mouseX, c.mouseY, c.windowW, c.windowH);
        EXPECT_FLOAT_EQ(p.x, c.frameX) << c.drawableW << "x" << c.drawableH;
        EXPECT_FLOAT_EQ(p.y, c.frameY) << c.drawableW << "x" << c.drawableH;
        EXPECT_EQ(p.inside, c.inside) << c.drawableW << "x" << c.drawableH;
        // A clamped point cannot return to where it came from: the click at y 100 became frame y
        // 0, which lies at window y 320.
        if (c.inside) { // and back again
            float wx = 0, wy = 0;
            box.toWindow(p.x, p.y, c.windowW, c.windowH, wx, wy);
            // Scaling there and back rounds in float, so a thousandth of a window unit is allowed.
            EXPECT_NEAR(wx, c.mouseX, 1e-3) << c.drawableW << "x" << c.drawableH;
            EXPECT_NEAR(wy, c.mouseY, 1e-3) << c.drawableW << "x" << c.drawableH;
        }
    }
}
