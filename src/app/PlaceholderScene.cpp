#include "app/PlaceholderScene.h"

#include "platform/Engine.h"
#include "platform/SceneManager.h"
#include "platform/Sprite.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "sequencing/SimpleTween.h"

namespace {
// Moves the sprite to `to`, then back, for as long as it exists.
void Glide(const std::weak_ptr<Node>& sprite, Vec3 from, Vec3 to) {
    auto node = LockAlive(sprite);
    if (!node) return;
    SimpleTween::Move(node.get(), from, to, 1.5f)
        .SetEase(EaseAnim::EaseInOutSine)
        .AddCompleteCallBack([sprite, from, to] { Glide(sprite, to, from); });
}
} // namespace

void PlaceholderScene::Build(Node& sceneRoot) {
    Node::Create<PlaceholderScene>(&sceneRoot);
}

void PlaceholderScene::awake() {
    auto background = Node::Create<Sprite>(this, "Background", "art/ui/background.svg");
    background->size = {10.0f * Renderer::LogicalWidth / Renderer::LogicalHeight, 10};
    background->sortingOrder = -100;

    auto bin = Node::Create<Sprite>(this, "Bin", "art/ui/bin.svg");
    bin->size = {1.6f, 1.6f};
    bin->localPosition = {-1.6f, -0.5f, 0};
    Glide(bin, {-1.6f, -0.5f, 0}, {1.6f, -0.5f, 0});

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
    if (SceneManager::Get().HasScene(1)) SceneManager::Get().LoadScene(1);
}
