#include "app/PlaceholderScene.h"

#include "platform/Engine.h"
#include "platform/Sprite.h"
#include "platform/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"

#include <cmath>
#include <numbers>

namespace {
// Glides between two points and back, eased at both ends.
class Glide : public Sprite {
  public:
    Glide(Vec3 from, Vec3 to, float period)
        : Sprite("Bin", "art/ui/bin.svg"), from(from), to(to), period(period) {}
    void update() override {
        const float phase = std::fmod(Time::time(), period) / period;
        const float t = 0.5f - 0.5f * std::cos(phase * 2 * std::numbers::pi_v<float>);
        localPosition = Vec3::Lerp(from, to, t);
    }

  private:
    Vec3 from, to;
    float period;
};
} // namespace

void PlaceholderScene::Build(Node& sceneRoot) {
    Node::Create<PlaceholderScene>(&sceneRoot);
}

void PlaceholderScene::awake() {
    auto background = Node::Create<Sprite>(this, "Background", "art/ui/background.svg");
    background->size = {10.0f * Renderer::LogicalWidth / Renderer::LogicalHeight, 10};
    background->sortingOrder = -100;

    auto bin = Node::Create<Glide>(this, Vec3{-1.6f, -0.5f, 0}, Vec3{1.6f, -0.5f, 0}, 3.0f);
    bin->size = {1.6f, 1.6f};
    bin->localPosition = {-1.6f, -0.5f, 0};

    auto canvas = Node::Create<Canvas>(this, "Hud", 0);
    auto banner = Node::Create<Panel>(canvas.get(), "Banner", Rect{40, 90, 460, 150}, Color{1, 1, 1, 0.75f});
    banner->cornerRadius = 24;
    banner->borderWidth = 3;
    banner->borderColor = {0.18f, 0.55f, 0.3f, 1};
    auto title = Node::Create<Label>(banner.get(), "Title", Rect{0, 16, 460, 70}, "Sortopolis");
    title->fontSize = 54;
    title->bold = true;
    title->color = {0.12f, 0.42f, 0.22f, 1};
    auto subtitle =
        Node::Create<Label>(banner.get(), "Subtitle", Rect{0, 88, 460, 40}, "Sort · Сортируй · Recycle");
    subtitle->fontSize = 24;
    subtitle->color = {0.2f, 0.3f, 0.25f, 1};

    auto button = Node::Create<Button>(canvas.get(), "PlayButton", Rect{150, 760, 240, 80}, "Play");
    button->image = "art/ui/button.svg";
    button->color = {1, 1, 1, 1};
    button->GetLabel().fontSize = 34;
    button->GetLabel().color = {0.45f, 0.22f, 0.02f, 1};
    clickConnection = button->ClickEvent.Subscribe([this] { PlayButton_Click(); });

    auto label = Node::Create<Label>(canvas.get(), "Status", Rect{40, 860, 460, 40}, "Press Play");
    label->fontSize = 22;
    label->color = {0.1f, 0.25f, 0.15f, 1};
    status = label;

    if (auto* input = Input::Instance())
        backConnection = input->BackEvent.Subscribe([] {
            if (auto* engine = Engine::Instance()) engine->Quit();
        });
}

void PlaceholderScene::PlayButton_Click() {
    ++presses;
    if (auto label = LockAlive(status)) label->text = "Pressed " + std::to_string(presses) + " times";
}
