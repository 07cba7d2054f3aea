#pragma once

#include <string>
#include <vector>

// The records of the object catalogue: one per kind of thing that can stand on the board. Pictures
// are image paths below assets/ (e.g. "art/board/pieces/bottle.svg"), sound clips are clip names
// and templates are template names; empty means "none". The catalogue assigns the ids.

enum class BombDir { Vertical = 0, Horizontal = 1, Radial = 2 };
enum class BombType { StaticMatch = 0, DynamicMatch = 1, DynamicClick = 2 };
enum class GameMode { Play = 0, Edit = 1 };

// The common base of the content assets (catalogue, layouts, level list).
class BaseScriptable {
  public:
    BaseScriptable();
    virtual ~BaseScriptable() = default;
    // A copy is another asset: it gets its own instance identifier.
    BaseScriptable(const BaseScriptable& other);
    BaseScriptable& operator=(const BaseScriptable& other);

    // The asset's name, "; id: " and its run-time instance identifier.
    [[nodiscard]] std::string ToString() const;
    [[nodiscard]] int GetInstanceID() const { return instanceID; }
    // Authoring hooks; they do nothing while the game runs.
    virtual void Save() {}
    virtual void SetAsDirty() {}

    std::string assetName;

  private:
    int instanceID = 0;
};

class BaseObjectData {
  public:
    virtual ~BaseObjectData() = default;

    [[nodiscard]] int ID() const { return id; }
    // Sets the id and the generated name: the picture's name, "; ID : " and the id, or
    // "null-" and the id for a record without a picture.
    void Enumerate(int newId);

    std::string name;
    int id = 0;
    std::string ObjectImage;
    std::string GuiImage;
    std::string GuiImageHover;
    std::string IconSprite;
    std::string privateClip;
};

// An ordinary piece; garbage kinds share these ids.
class MatchObjectData : public BaseObjectData {
  public:
    std::string guiTargetTemplate;
    std::string iddleAnimTemplate;
    std::string collectAnimTemplate;
    // Shown while a horizontal, vertical or radial dynamic match bomb rides on a piece of this kind.
    std::string HorizontalGift;
    std::string VerticalGift;
    std::string CrossGift;
    bool canUseAsTarget = false;
};

class OverlayObjectData : public BaseObjectData {
  public:
    bool blockMatch = false;
    // One picture per protection state; the overlay takes one hit more than there are pictures.
    std::vector<std::string> protectionStateImages;
    std::string hitAnimTemplate;
    bool canUseAsTarget = false;
};

class UnderlayObjectData : public BaseObjectData {
  public:
    std::vector<std::string> protectionStateImages;
    std::string hitAnimTemplate;
    bool canUseAsTarget = false;
};

class FallingObjectData : public BaseObjectData {
  public:
    std::string iddleAnimTemplate;
    std::string collectAnimTemplate;
    bool canUseAsTarget = false;
};

class BombObjectData : public BaseObjectData {
  public:
    BombDir bombType = BombDir::Vertical; // set by the catalogue
    std::string iddleAnimTemplate;
    std::string explodeAnimTemplate;
};

class StaticMatchBombObjectData : public BombObjectData {};
class DynamicMatchBombObjectData : public BombObjectData {};
class DynamicClickBombObjectData : public BombObjectData {};

class BoosterObjectData : public BaseObjectData {
  public:
    std::string behaviourTemplate; // the booster kind, e.g. "BoosterHammer"
    std::string animTemplate;
};
