#pragma once

#include "platform/Event.h"
#include "platform/Node.h"
#include "platform/SingleInstance.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class PopUpsController;
class Slider;

// Loads scenes behind a loading window whose bar always takes 25 steps, stretched to between
// 0.2 and 3 seconds by how fast the scene comes: the scene is only switched to once the bar is
// full. It lives across scenes.
class SceneLoader : public Node, public SingleInstance<SceneLoader> {
  public:
    SceneLoader() : Node("SceneLoader") {}
    ~SceneLoader() override;

    void awake() override;
    void update() override;
    void onDestroy() override;

    // Loads through the loader when there is one, else at once.
    static void Load(int scene);

    void LoadScene(int scene, std::function<void(float)> progresUpdate = {}, Action completeCallBack = {});
    void ReLoadCurrentScene();
    [[nodiscard]] static std::string GetCurrentSceneName();
    [[nodiscard]] bool IsLoading() const { return loading.has_value(); }

    float loadProgress = 1;
    // The estimated load time: it starts at 0.25 s and shrinks to this, since a scene is built in
    // one go when it is switched to.
    static constexpr float MinLoadTime = 0.2f;
    static constexpr int Steps = 25;

  private:
    struct Loading {
        int scene = 0;
        std::function<void(float)> progresUpdate;
        Action completeCallBack;
        float loadTime = 0.25f;
        float spent = 0;
        float wait = 0;
        bool shown = false;
    };
    void Step(Loading& l);
    void Finish();

    std::optional<Loading> loading;
    std::weak_ptr<PopUpsController> window;
};
