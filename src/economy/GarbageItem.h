#pragma once

#include <string>

// One kind of garbage in the catalogue: how much room a collected piece takes, how pieces are
// packed into blocks, and what a block is worth. Read-only content; the id is the board's piece id.
class GarbageItem {
  public:
    [[nodiscard]] float GetElementVolume() const { return elementVolume; }
    [[nodiscard]] float GetBlockVolume() const { return blockVolume; }
    [[nodiscard]] float GetPrice() const { return initialPrice; }
    [[nodiscard]] float GetVolumeForCount(int itemsCount) const;
    // Whole blocks that this many stored pieces make (single precision, product first).
    [[nodiscard]] int GetBlocksCount(int itemsCount) const;
    // blockVolume ÷ elementVolume, halves to even: what one block takes out of the storage.
    [[nodiscard]] int PiecesPerBlock() const;
    // initialPrice × elementVolume ÷ blockVolume.
    [[nodiscard]] float PiecePrice() const;
    // What the storage offers for the kind: sell and recycle for a positive price, utilize for a
    // negative one, nothing for 0.
    [[nodiscard]] bool CanSell() const { return initialPrice > 0; }
    [[nodiscard]] bool CanUtilize() const { return initialPrice < 0; }
    // The localization key of the kind's display name.
    [[nodiscard]] std::string NameKey() const { return NameKey(ID); }
    [[nodiscard]] static std::string NameKey(int id) { return std::to_string(id) + "_element_name"; }

    // The parts piece of the board; never stored.
    static constexpr int PartsID = 999;
    // Ids ending in 9 within their thousand (1009, 2009 …) are residues: never stored.
    [[nodiscard]] static bool IsResidue(int id) { return id % 1000 == 9; }

    std::string name;
    int ID = 0;
    int location = 0;
    float elementWeight = 0;
    float elementVolume = 1;
    float blockWeight = 0;
    float blockVolume = 1;
    float initialPrice = 0;
    std::string image;
};
