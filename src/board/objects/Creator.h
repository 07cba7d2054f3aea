#pragma once

#include "platform/Event.h"
#include "platform/Node.h"
#include "platform/Sprite.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

// The effect creator of the board: it turns the template names of the catalogue into animated
// instances, and plays the catalogue's sound clips. A name may be given its own template;
// otherwise the built-in light effects (EffectAnim) answer the names the content uses, and any
// other name counts as no template.
class Creator {
  public:
    // Instantiates the template at a world position, under `parent` with the parent's scale when
    // one is given, every sprite of it on the drawing layer `sortingOrder`. When the instance
    // signals the end of its animation (an EffectAnim), completeCallBack runs then, after the
    // instance is destroyed when `destroy` is set; otherwise it runs at once, as it does when
    // there is no template (the result is then null).
    static std::shared_ptr<Node> InstantiateAnimTemplate(std::string_view templ, Node* parent, Vec3 position,
                                                         int sortingOrder, bool destroy,
                                                         Action completeCallBack);
    // A child sprite showing `sprite` at a world position.
    static std::shared_ptr<Sprite> CreateSprite(Node* parent, const std::string& sprite, Vec3 position);

    // Templates by name. A registered one wins over the built-in effect of the same name.
    static void Register(const std::string& name, Template factory);
    static void Unregister(std::string_view name);
    static void ClearRegistered();
    // The template for a name: registered, built in, or empty.
    [[nodiscard]] static Template Find(std::string_view name);

    // Plays a catalogue clip; an empty name is silent. The sound service may take over through
    // SoundHook; without it a clip is the file sound/<clip>.wav of the assets.
    static void PlaySound(std::string_view clip);
    static inline std::function<void(std::string_view clip)> SoundHook;

  private:
    static std::map<std::string, Template, std::less<>>& Registry();
};
