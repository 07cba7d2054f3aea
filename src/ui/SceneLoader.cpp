/*
 * Runs a scene change as a timed sequence: a request is stored, a loading window opens, and the
 * per-frame update advances the bar until it is full, when the window closes and the scene is
 * switched. The stored request doubles as the busy flag. Progress is counted in steps, not
 * measured from the scene.
 */
#include "ui/SceneLoader.h"

#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/services/LocalizationService.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "ui/MatchGUIController.h"
#include "ui/PopUpsController.h"

#include <algorithm>

namespace {
// The title and the bar; it takes no part in the keyboard's focus and no back button.
class LoadingWindow : public PopUpsController {
  public:
    LoadingWindow() : PopUpsController("LoadingWindow", {70, 400, 400, 160}) {
        options.inAnim = WinAnimType::AlphaFade;
        options.inTime = 0.12f;
        playOpen = false;
        title = Node::Create<Label>(&Box(), "Title", Rect{20, 18, 360, 50}, "").get();
        title->fontSize = 30;
        title->bold = true;
        bar = Node::Create<Slider>(&Box(), "Bar", Rect{30, 96, 340, 24}).get();
        bar->interactable = false;
        bar->showHandle = false;
    }
    void RefreshWindow() override { title->text = Tr("loading_title"); }
    void Back() override {}

    Label* title = nullptr;
    Slider* bar = nullptr;
};
} // namespace

SceneLoader::~SceneLoader() = default;

void SceneLoader::awake() {
    if (!RegisterInstance(this)) Destroy();
}

void SceneLoader::onDestroy() {
    UnregisterInstance();
}

void SceneLoader::Load(int scene) {
    if (auto* loader = Instance())
        loader->LoadScene(scene);
    else
        SceneManager::Get().LoadScene(scene);
}

void SceneLoader::LoadScene(int scene, std::function<void(float)> progresUpdate, Action completeCallBack) {
    // A request made while another runs is dropped, its callbacks included.
    if (loading) return;
    loading = Loading{scene, std::move(progresUpdate), std::move(completeCallBack)};
    loadProgress = 0;
    if (auto* gui = MatchGUIController::Instance())
        window = gui->ShowPopUp([] { return std::make_shared<LoadingWindow>(); }, nullptr, nullptr);
}

void SceneLoader::ReLoadCurrentScene() {
    LoadScene(SceneManager::Get().ActiveScene());
}

std::string SceneLoader::GetCurrentSceneName() {
    return SceneManager::Get().ActiveScene() == 1 ? "match" : "map";
}

void SceneLoader::update() {
    if (!loading) return;
    Loading& l = *loading;
    // The steps start once the window has faded in.
    if (!l.shown) {
        // With no live window to wait for, the steps start at once.
        auto w = LockAlive(window);
        if (w && !w->IsVisible) return;
        l.shown = true;
    }
    const float dt = Time::unscaledDeltaTime();
    l.spent += dt;
    l.wait -= dt;
    // At most one step is taken per update and an overrun is not carried over, so the bar needs at
    // least 25 updates: about 0.42 s at 60 frames a second, even when the estimate is shorter.
    if (l.wait > 0) return;
    Step(l);
}

void SceneLoader::Step(Loading& l) {
    // The scene is built in one go when it is switched to: it is always ready, so the estimate
    // only shrinks.
    loadProgress = std::min(1.0f, loadProgress + 1.0f / Steps);
    if (auto w = std::dynamic_pointer_cast<LoadingWindow>(LockAlive(window))) w->bar->SetValue(loadProgress);
    // Once half the estimate is spent, each step cuts it: 0.25 s, then about 0.227, 0.207 and the
    // floor of 0.2.
    if (l.spent >= l.loadTime / 2) l.loadTime = std::max(MinLoadTime, l.loadTime / 1.1f);
    if (l.progresUpdate) l.progresUpdate(loadProgress);
    // Adding 0.04 in floats may not land exactly on 1, so the test sits just below it; step 24 is
    // still at 0.96.
    if (loadProgress >= 0.99f) {
        Finish();
        // Finish() has emptied `loading`, so `l` must not be touched after it.
        return;
    }
    l.wait = l.loadTime / Steps;
}

void SceneLoader::Finish() {
    // The request is moved out and cleared first, so that the completion callback can start
    // another load.
    Loading l = std::move(*loading);
    loading.reset();
    Log::Info("-------------> Load time: " + std::to_string(l.spent));
    if (auto w = LockAlive(window)) w->CloseWindow();
    SceneManager::Get().LoadScene(l.scene);
    if (l.completeCallBack) l.completeCallBack();
}
