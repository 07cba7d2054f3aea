/*
 * Resolves template names to factories and creates the effect nodes, sprites and sounds of the
 * board objects. A name is looked up first in the registry and then among the built-in effect
 * styles, so a registration overrides a built-in. InstantiateAnimTemplate builds on that lookup
 * and completes at once when there is no finite animation to wait for.
 */
#include "board/objects/Creator.h"

#include "board/objects/EffectAnim.h"
#include "platform/audio/Audio.h"

#include <utility>

namespace {
// Covers the node itself and the nodes Visit reaches; those that are not sprites are skipped.
void SetOrder(Node& node, int sortingOrder) {
    if (auto* s = dynamic_cast<Sprite*>(&node)) s->sortingOrder = sortingOrder;
    node.Visit([sortingOrder](Node& n) {
        if (auto* s = dynamic_cast<Sprite*>(&n)) s->sortingOrder = sortingOrder;
    });
}
} // namespace

std::map<std::string, Template, std::less<>>& Creator::Registry() {
    // Built on first use, so registering during static initialization works whatever the order of
    // the source files.
    static std::map<std::string, Template, std::less<>> registry;
    return registry;
}

void Creator::Register(const std::string& name, Template factory) {
    // An empty factory removes the name, after which Find falls back to a built-in style of that
    // name.
    if (factory)
        Registry()[name] = std::move(factory);
    else
        Unregister(name);
}

void Creator::Unregister(std::string_view name) {
    auto& r = Registry();
    if (auto it = r.find(name); it != r.end()) r.erase(it);
}

void Creator::ClearRegistered() {
    Registry().clear();
}

Template Creator::Find(std::string_view name) {
    if (name.empty()) return {};
    auto& r = Registry();
    if (auto it = r.find(name); it != r.end()) return it->second;
    // The name is copied into the factory, because the string_view may no longer be valid when the
    // factory is called.
    if (auto style = EffectAnim::BuiltIn(name))
        return [style = *style, label = std::string(name)]() -> std::shared_ptr<Node> {
            return Node::Create<EffectAnim>(nullptr, style, label);
        };
    return {};
}

std::shared_ptr<Node> Creator::InstantiateAnimTemplate(std::string_view templ, Node* parent, Vec3 position,
                                                       int sortingOrder, bool destroy,
                                                       Action completeCallBack) {
    const Template factory = Find(templ);
    std::shared_ptr<Node> instance = factory ? factory() : nullptr;
    // An unknown name or a factory that yields nothing still completes, so sequences waiting on
    // the effect continue.
    if (!instance) {
        if (completeCallBack) completeCallBack();
        return nullptr;
    }
    if (parent) {
        parent->AddChild(instance);
        instance->localScale = {1, 1, 1};
    }
    instance->SetPosition(position);
    SetOrder(*instance, sortingOrder);

    auto* anim = dynamic_cast<EffectAnim*>(instance.get());
    // A loop has no end, and other nodes offer no end signal here, so the caller is released at
    // once. The instance stays, even when destroy is set.
    if (!anim || anim->GetStyle().loop) {
        if (completeCallBack) completeCallBack();
        if (anim) anim->Play();
        return instance;
    }
    // The listener is stored in the instance itself; a strong reference in it would form a cycle
    // and keep the instance alive.
    std::weak_ptr<Node> weak = instance;
    // The subscription lives with the instance; the guard keeps the completion to one call.
    auto done = std::make_shared<bool>(false);
    anim->AnimCallBack.AddListener([weak, destroy, done, completeCallBack = std::move(completeCallBack)] {
        if (*done) return;
        *done = true;
        if (destroy)
            if (auto self = LockAlive(weak)) self->Destroy();
        if (completeCallBack) completeCallBack();
    });
    // Started after the listener is added, so that even an immediate end is noticed.
    anim->Play();
    return instance;
}

std::shared_ptr<Sprite> Creator::CreateSprite(Node* parent, const std::string& sprite, Vec3 position) {
    auto s = Node::Create<Sprite>(parent, "sprite", sprite);
    s->SetPosition(position);
    return s;
}

void Creator::PlaySound(std::string_view clip) {
    if (clip.empty()) return;
    // A hook replaces playback entirely: it gets the bare clip name, and the audio device is not
    // used.
    if (SoundHook) {
        SoundHook(clip);
        return;
    }
    // A clip named "pop" plays "sound/pop.wav"; without open audio the request is dropped.
    if (Audio* audio = Audio::Instance(); audio && audio->IsOpen())
        audio->PlayEffect("sound/" + std::string(clip) + ".wav");
}
