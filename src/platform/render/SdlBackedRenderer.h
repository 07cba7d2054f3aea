#pragma once

#include "platform/render/FrameDamage.h"
#include "platform/render/Renderer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_FRect;
struct SDL_Rect;
class SdlTextureCache;
struct SdlTextureEntry;

// The drawing shared by the window and the offscreen backends: an SDL renderer with a logical
// size of 540 x 960, SVG art rasterised once per picture and pixel size, PNG pictures, and text
// with DejaVu Sans, every result kept as a texture between frames.
// The last frame's picture is kept too: a frame is first walked without drawing to learn which
// parts of the screen changed, and only those are drawn again, from the primitives that walk
// kept; a frame with no change presents nothing.
class SdlBackedRenderer : public Renderer {
  public:
    ~SdlBackedRenderer() override;

    [[nodiscard]] Vec2 OutputSize() const override;
    void BeginFrame(Color clear) override;
    void EndFrame() override;
    bool BeginRecording() override;
    bool EndRecording() override;
    void DrawRecorded() override;
    void FillTriangles(std::span<const Vec2> triangles, Color color) override;
    void DrawImage(std::string_view image, std::span<const TexVertex> triangles, Vec2 pixelSize,
                   Color tint) override;
    void DrawText(std::string_view text, const TextStyle& style, const Rect& box) override;
    [[nodiscard]] Vec2 MeasureText(std::string_view text, const TextStyle& style, float wrapWidth) override;

    // Textures held for pictures and texts.
    [[nodiscard]] size_t CachedTextureCount() const;
    // Frames that reached the output; a frame with no change does not.
    [[nodiscard]] int FramesPresented() const { return presented; }
    // Times the layers under what changes of late were drawn to be kept.
    [[nodiscard]] int SettledLayersDrawn() const { return settledDrawn; }
    // Draws the next frame whole, as after the window was uncovered or resized.
    void RedrawWhole() { damage.Invalidate(); }
    // Keeping the last picture can be turned off: every frame is then drawn whole.
    void SetKeepsPicture(bool keep);

  protected:
    SdlBackedRenderer();
    // Takes the SDL renderer into use; Release() frees every texture before it is destroyed. The
    // kept frames take the output's pixel format, so copies between them convert nothing.
    void Attach(SDL_Renderer* renderer, std::uint32_t outputFormat);
    void Release();
    [[nodiscard]] SDL_Renderer* Sdl() const { return sdl; }
    void SetClip(const Rect* clip) override;
    // Shows the frame drawn. `changed`, when not empty, holds the only output pixels that differ
    // from the frame shown before.
    virtual void Present(std::span<const PixelRect> changed);

  private:
    enum class Pass {
        Direct,  // drawn straight to the output, as without a kept picture
        Record,  // bounds and hashes only
        Whole,   // drawn into the kept picture
        Partial, // drawn into the scratch picture inside the changed rectangles
    };
    // Output pixels that a rectangle of logical pixels may touch.
    [[nodiscard]] PixelRect ToPixels(const Rect& r) const;
    [[nodiscard]] Rect ToLogical(const PixelRect& r) const;
    struct KeptFrame;
    // Folds the primitive into the screen's tiles; false when its clip hides it whole.
    bool Record(const PrimitiveHash& hash, const Rect& bounds);
    // Whether this pass draws anything of a primitive within `bounds`: false only for a partial
    // frame whose changed rectangles miss it.
    [[nodiscard]] bool Redrawn(const Rect& bounds) const;
    // Whether the current primitive is drawn in the changed rectangle `rect`: it touches it and
    // no opaque primitive drawn later covers it whole.
    [[nodiscard]] bool Shown(size_t rect, const PixelRect& box) const;
    // Output pixels a rectangle of logical pixels surely covers.
    [[nodiscard]] PixelRect InnerPixels(const Rect& r) const;
    // The current primitive covers `area` (within its clip) with opaque pixels; a kept picture
    // (`picture`, its place in the kept list) does if its texture is opaque.
    void RecordCover(const Rect& area, int picture = -1);
    struct Cover;
    // Whether the cover holds the changed rectangle whole, with opaque pixels.
    [[nodiscard]] bool Covers(Cover& cover, const PixelRect& rect);
    // The drawing of each primitive, in the pass that draws. `known` is the picture's texture
    // when the recording found it already.
    void Fill(std::span<const Vec2> triangles, Color color, const Rect& bounds);
    void Picture(std::string_view image, std::span<const TexVertex> triangles, Vec2 pixelSize, Color tint,
                 const Rect& bounds, const SdlTextureEntry* known);
    void Text(const SdlTextureEntry& texture, const Rect& bounds, float alpha);
    // Draws the kept primitives numbered below `count`, with the clips among them.
    void DrawKept(size_t count);
    template <typename Draw> void Paint(const Rect& bounds, bool exactUnderClip, Draw&& draw);
    // The primitive's clip, within `extra` if given; false when nothing is left to draw in.
    bool ApplyClip(const std::optional<Rect>& extra);
    // Whether a copy to `dst` is pixel for pixel, which a clip cuts without moving any pixel.
    [[nodiscard]] bool Unstretched(const SDL_FRect& dst, int w, int h) const;
    // The picture stretched once to `at`, for a copy there that the changed rectangles cut (the
    // caller saw that they meet it); null where that would not draw the same pixels as the
    // stretched copy itself.
    SDL_Texture* StretchedOnce(SDL_Texture* source, const SDL_Rect& at, const Rect& bounds);
    [[nodiscard]] bool MakePictures(int w, int h);
    void FreePictures();
    // Keeps the layers under the primitives that change from frame to frame, or lets them go.
    void SettleLayers();
    void DrawSettledLayers();
    // The hash of the frame's first `count` primitives.
    [[nodiscard]] std::uint64_t PrefixHash(size_t count) const;
    void CopyToOutput();

    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<SdlTextureCache> cache;
    std::unique_ptr<KeptFrame> kept;
    std::optional<Rect> clip;
    bool clipEmpty = false;
    Pass pass = Pass::Direct;
    bool keepsPicture = true;
    bool outputKeepsPixels = false;
    FrameDamage damage;
    std::vector<PixelRect> redraw;
    // The recording numbers the frame's primitives in drawing order; the drawing pass takes each
    // kept primitive's number as the current one.
    int primitive = 0;
    int current = 0;
    struct Cover {
        int primitive = 0;
        PixelRect pixels;
        int picture = -1; // the kept picture whose texture decides, or none: it covers
    };
    std::vector<Cover> covers;   // opaque primitives the recording found, in drawing order
    std::vector<int> firstShown; // per changed rectangle: the first primitive not hidden there
    // The primitives' hashes, this frame's and the last one's, in drawing order.
    std::vector<std::uint64_t> hashes;
    std::vector<std::uint64_t> lastHashes;
    // The settled layers: the first `settledCount` primitives of the frame drawn whole, kept while
    // they stay the same. A frame in which only what lies above them changes copies them instead
    // of drawing them again (under a moving hand, a whole board).
    SDL_Texture* settled = nullptr;
    size_t settledCount = 0;
    std::uint64_t settledHash = 0;
    size_t settling = 0;    // the lowest first changed primitive of the frames counted
    int settlingFrames = 0; // changed frames in a row whose first change lies that high
    static constexpr int SettleAfterFrames = 8;
    int settleAfter = SettleAfterFrames; // changed frames it takes
    int settledFrames = 0;               // changed frames the settled layers served
    bool settleNow = false;
    std::vector<bool> fromSettled; // per changed rectangle: whether it starts from the settled layers
    std::uint32_t pictureFormat = 0;
    SDL_Texture* picture = nullptr; // the last frame
    SDL_Texture* scratch = nullptr; // where the changed rectangles are drawn
    Vec2 frameOutput;               // the output's size while a frame is drawn
    int pictureW = 0;
    int pictureH = 0;
    int presented = 0;
    int settledDrawn = 0;
};
