#pragma once
// LastFrameOcclusion answers "is this small box hidden?" from the depth the
// last frame drew. A crowd seen from behind hides most of itself: legs,
// boots and rifles behind the row in front. A box counts as hidden only when
// every pixel round its outline held something nearer than its nearest corner
// by a margin, so that nothing moving away by less than that in a frame hides
// behind its own picture of the frame before; the renderer does not ask for
// what went away faster.
//
// Things uncovered since the last frame show one frame late. To keep that
// to a rare frame, the test stands down when the camera turned, moved back,
// changed its lens or the picture its size; sideways steps widen the outline
// by the pixels they shift things. No GL here: the renderer reads the depth
// back into the buffer Capture gives and says which camera drew it.

#include <glm/glm.hpp>

#include <vector>

namespace zg::gl {

class LastFrameOcclusion {
public:
    // How far a thing may move away from the camera between frames and still never hide behind itself.
    static constexpr float Margin = 0.15f;
    // Outlines larger than this many pixels are not tested: few, near, and slow to test.
    static constexpr int MaxPixels = 2048;

    struct Camera {
        glm::mat4 view{1.f}, proj{1.f};
        int width = 0, height = 0;
        bool orthographic = false;
    };

    // A new frame's camera; false (and no box is hidden) when last frame's depth cannot answer for it.
    bool Begin(const Camera& camera);
    bool active() const { return _active; }
    // The box [lo, hi] of a mesh's own space, drawn with mvp (this frame's projection * view * model).
    bool Hidden(const glm::mat4& mvp, const glm::vec3& lo, const glm::vec3& hi) const;

    // After the frame: the buffer to read its depth into (window depth, rows
    // from the bottom, width x height) and the camera that drew it.
    std::vector<float>& Capture(const Camera& camera);
    // The capture did not happen after all (nothing read).
    void Drop() { _captured = false; }

private:
    float WindowDepth(float viewDepth) const;
    // The farthest depth of each tile of the picture, for outlines that cover whole tiles.
    void Summarise();
    static constexpr int Tile = 8;

    Camera _drawn;          // the camera of the depth picture
    bool _captured = false; // _depth holds that picture
    std::vector<float> _depth;
    std::vector<float> _farthest; // by tile, rows from the bottom
    std::vector<float> _column;   // a band of rows' farthest, by column
    int _tilesAcross = 0;
    bool _summarised = false;
    bool _active = false;
    float _shiftPixels = 0.f; // what this frame's turn adds to every outline
    float _sideways = 0.f;    // how far the camera stepped across its view since
    float _pixelsPerUnit = 1.f;
};

} // namespace zg::gl
