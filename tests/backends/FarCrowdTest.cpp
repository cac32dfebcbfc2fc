// The far crowd's two shortcuts without a GL context: the batch that keeps
// only the triangles a picture can show, and the test that leaves out a box
// the last frame's depth hid.

#include "backends/common/DynamicBatch.h"
#include "backends/common/LastFrameOcclusion.h"
#include "backends/common/PrimitiveMeshes.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zg::gl {
namespace {

// Checks the triangle batch and the depth test on the CPU, for a picture of 64 by 64 pixels. View,
// Proj and Place build the matrices that both suites share. The batch suite adds one cube per case
// and reads back the index count, winding and colour. The occlusion suite fills a depth buffer
// with a made-up wall through Capture, passes the new frame's camera to Begin, and only then asks
// Hidden about boxes.
constexpr int Size = 64;

// The renderer's camera: at (0, 0, -5) looking along +z, left-handed.
glm::mat4 View(glm::vec3 eye = {0, 0, -5}, float turnDegrees = 0.f) {
    // The rotation is applied before the translation, so the eye turns on the spot instead of
    // circling the origin.
    const glm::mat4 pose =
        glm::rotate(glm::translate(glm::mat4(1.f), eye), glm::radians(turnDegrees), {0, 1, 0});
    return glm::inverse(pose);
}
glm::mat4 Proj() {
    // Left-handed with clip depth from -1 to 1; the wall's depth in Capture is computed for this
    // range.
    return glm::perspectiveLH_NO(glm::radians(60.f), 1.f, 0.3f, 100.f);
}
glm::mat4 Place(glm::vec3 at, glm::vec3 scale) {
    return glm::scale(glm::translate(glm::mat4(1.f), at), scale);
}

TEST(DynamicBatchTest, KeepsOnlyTrianglesThePictureCanShowAllFacingTheFront) {
    DynamicBatch batch;
    batch.SetShape(0, BuildPrimitive(PrimitiveMesh::Cube));
    struct Case {
        std::string what;
        glm::mat4 model;
        size_t triangles;
    };
    // A cube side is two triangles, so three visible sides give 6. The tiny cube is 85 units from
    // the eye, where a pixel is about 1.5 units wide: it covers under a hundredth of a pixel,
    // close to the middle of the picture, where four pixels meet and no centre lies.
    const std::vector<Case> cases = {
        {"a cube square on: its near side", Place({0, 0, 0}, {1, 1, 1}), 2},
        {"mirrored, the same side, wound the same way", Place({0, 0, 0}, {-1, 1, 1}), 2},
        {"seen from a corner: three sides", glm::rotate(Place({0, 1.5f, 0}, {1, 1, 1}), 0.6f, {1, 1, 0}), 6},
        {"between pixel centres far off: nothing", Place({0.03f, 0.02f, 80}, {0.01f, 0.01f, 0.01f}), 0},
        {"off the picture: nothing", Place({40, 0, 0}, {1, 1, 1}), 0},
    };
    const glm::mat4 viewProj = Proj() * View();
    for (const Case& c : cases) {
        batch.Begin(Size, Size);
        batch.Add(0, viewProj * c.model, c.model, {1, 0, 0, 1});
        ASSERT_EQ(batch.indexCount(), 3 * c.triangles) << c.what;
        for (size_t t = 0; t < batch.indexCount(); t += 3) {
            glm::vec2 p[3];
            for (int k = 0; k < 3; ++k) {
                const DynamicBatch::Vertex& v = batch.vertices()[batch.indices()[t + static_cast<size_t>(k)]];
                p[k] = glm::vec2(v.clip) / v.clip.w;
                EXPECT_EQ(v.color, 0xff0000ffu) << c.what << ": red, opaque";
            }
            // Twice the signed area. After the division by w, y points up, so a positive value
            // means counter-clockwise.
            const float area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
            EXPECT_GT(area, 0.f) << c.what << ", triangle " << t / 3 << " is not counter-clockwise";
        }
    }
}

class LastFrameOcclusionTest : public ::testing::Test {
protected:
    // The last frame: a wall at a view depth of 5 over the columns [0, wallColumns).
    void Capture(int wallColumns = Size) {
        const glm::mat4 p = Proj();
        // Clip z over w at a view depth of 5, moved from -1..1 to the 0..1 of a depth buffer:
        // about 0.943 here. The columns without wall get 1, the far plane.
        const float wall = 0.5f * (p[2][2] + p[3][2] / 5.f) + 0.5f;
        std::vector<float>& depth = occlusion.Capture(camera);
        for (int y = 0; y < Size; ++y)
            for (int x = 0; x < Size; ++x)
                depth[static_cast<size_t>(y * Size + x)] = x < wallColumns ? wall : 1.f;
    }
    bool Hidden(glm::vec3 at, float size) const {
        const glm::mat4 mvp = camera.proj * camera.view * Place(at, glm::vec3(size));
        return occlusion.Hidden(mvp, glm::vec3(-0.5f), glm::vec3(0.5f));
    }

    LastFrameOcclusion::Camera camera{View(), Proj(), Size, Size, false};
    LastFrameOcclusion occlusion;
};

TEST_F(LastFrameOcclusionTest, HidesOnlyWhatLayWhollyBehindByTheMargin) {
    Capture();
    ASSERT_TRUE(occlusion.Begin(camera));
    // The margin case has its near face only 0.1 behind the wall. The last box starts 10 units
    // from the eye and is 30 wide, so it fills the picture; it counts as visible although the wall
    // covers it.
    struct Case {
        std::string what;
        glm::vec3 at;
        float size;
        bool hidden;
    };
    // The wall stands at world z = 0.
    for (const Case& c : std::vector<Case>{
             {"well behind", {0, 0, 5}, 1, true},
             {"behind, nearer than the margin", {0, 0, 0.1f + 0.5f * 0.1f}, 0.1f, false},
             {"in front", {0, 0, -2}, 0.5f, false},
             {"through the eye", {0, 0, -5}, 1, false},
             {"behind, but too large on screen to test", {0, 0, 20}, 30, false},
         })
        EXPECT_EQ(Hidden(c.at, c.size), c.hidden) << c.what;

    // Behind a wall that covers only the left half: what reaches past its edge shows.
    Capture(Size / 2);
    ASSERT_TRUE(occlusion.Begin(camera));
    // This box falls on columns 5 to 13 or so, well inside the wall's 32.
    EXPECT_TRUE(Hidden({-4, 0, 5}, 1)) << "behind the wall's half";
    // This one spans roughly columns 29 to 35, so the edge at 32 cuts it.
    EXPECT_FALSE(Hidden({0, 0, 5}, 1)) << "across its edge";

    // An edge inside a tile of the summary: that tile shows something far, so
    // its pixels decide, on each side of the edge.
    Capture(29);
    ASSERT_TRUE(occlusion.Begin(camera));
    // About columns 23 to 26, short of the edge at 29; the next box covers about 27 to 30 and
    // crosses it.
    EXPECT_TRUE(Hidden({-1.2f, 0, 5}, 0.5f)) << "behind the wall, in a tile the edge cuts";
    EXPECT_FALSE(Hidden({-0.5f, 0, 5}, 0.5f)) << "across the edge within that tile";
}

TEST_F(LastFrameOcclusionTest, StandsDownWhenTheLastPictureCannotAnswerForThisCamera) {
    struct Case {
        std::string what;
        LastFrameOcclusion::Camera now;
        bool active;
    };
    const std::vector<Case> cases = {
        {"the same camera", camera, true},
        {"stepped forward", {View({0, 0, -4.5f}), Proj(), Size, Size, false}, true},
        {"stepped back", {View({0, 0, -5.1f}), Proj(), Size, Size, false}, false},
        {"turned", {View({0, 0, -5}, 5.f), Proj(), Size, Size, false}, false},
        {"another picture size", {View(), Proj(), Size, Size + 1, false}, false},
        {"another lens",
         {View(), glm::perspectiveLH_NO(glm::radians(50.f), 1.f, 0.3f, 100.f), Size, Size, false},
         false},
    };
    for (const Case& c : cases) {
        // Captured afresh with the fixture's camera, so that no case depends on the one before.
        Capture();
        EXPECT_EQ(occlusion.Begin(c.now), c.active) << c.what;
        // Both answers must agree: after a refused Begin, Hidden says false even for a box behind
        // the wall, so nothing is left out on the word of an outdated picture.
        EXPECT_EQ(occlusion.Hidden(c.now.proj * c.now.view * Place({0, 0, 5}, glm::vec3(1)), glm::vec3(-0.5f),
                                   glm::vec3(0.5f)),
                  c.active)
            << c.what << ": a box well behind the wall";
    }
    Capture();
    occlusion.Drop();
    EXPECT_FALSE(occlusion.Begin(camera)) << "after a frame went by undrawn";
}

} // namespace
} // namespace zg::gl
