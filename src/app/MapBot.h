#pragma once

#include "app/BoardBot.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class BoardDriver;
class Button;
class Location;
class Node;

// One contract as the simulator saw it, with the profile right after it was settled.
struct ContractPlay {
    int number = 0;     // 1-based, in the order played
    int location = 0;   // the location's number
    int difficulty = 0; // the player's level (1-based) when the play began, which sets the contract's row
    bool volume = false;
    std::string layout; // the board's level file
    bool won = false;
    bool ranDry = false; // the board handed out every piece of the contract
    int stars = 0;
    int moves = 0;          // the moves of the contract, also from earlier plays of it
    int movesLimit = 0;     // what the board allowed; 0 on a time level
    int threeStarMoves = 0; // the moves that still earn three stars
    int frames = 0;
    double minutes = 0; // of game time (the wall clock, pauses included) when the contract ended
    float coins = 0;
    int parts = 0;
    int experience = 0;
    int level = 0; // the player's level, 1-based
    float storageUsed = 0, storageFull = 0;
    std::vector<std::string> deadEnds; // what left the player with nothing sensible to do
    int nodes = 0;                     // scene objects alive after it, the scene's and the persistent ones
    int tweens = 0;                    // records in the tween engine's pool after it
};

// Plays the whole game from its map as a sensible player does, through presses on the buttons a
// state dump lists: between contracts it answers the map's windows, sells or recycles the storage
// when it fills, buys the plants it can afford, upgrades the storage, repairs the worn tool and
// refuses a contract it lost twice; then it opens a location, picks a contract and plays it with
// the board bot.
class MapBot {
  public:
    MapBot(BoardDriver& driver, BotStrategy strategy, unsigned onlyLocation = 0)
        : driver(driver), strategy(strategy), onlyLocation(onlyLocation) {}

    // The chores, then one contract played through and back on the map. False when no contract
    // could be started (`played` then holds the dead ends met) or a window stopped the bot.
    bool PlayContract(ContractPlay& played, int maxFrames);

    // Windows the bot did not know, by name; the run stops at one it cannot close.
    [[nodiscard]] const std::vector<std::string>& UnknownWindows() const { return unknown; }
    // Set when the run cannot go on: a window that does not close, a map that does not come back.
    [[nodiscard]] const std::string& Stopped() const { return stopped; }

  private:
    // The pressable button of that name (within `inside` when given); null when none.
    [[nodiscard]] static Button* Find(const std::string& name, const Node* inside = nullptr);
    // Scrolls the list that holds the button until the whole button shows.
    void Reveal(const Button& button);
    bool Press(Button* button, int framesAfter = 8);
    bool Press(const std::string& name, const Node* inside = nullptr, int framesAfter = 8);
    // Presses a map button that opens `window`; true when that window is the one in front.
    bool OpenFromMap(Button* button, std::string_view window);
    bool WaitForMap();
    // Answers the windows open on the map until none is; false when one could not be closed.
    bool CloseWindows();
    void Chores(ContractPlay& played);
    void EmptyStorage();
    void BuyPlants();
    void UpgradeStorage();
    void RepairTool(Location& location, ContractPlay& played);
    // A higher level of the location's tool, when the coins allow: more moves before it wears out.
    void UpgradeTool(Location& location);
    [[nodiscard]] std::shared_ptr<Location> ChooseLocation() const;
    bool StartContract(Location& location, ContractPlay& played);
    void LeavePlay();

    BoardDriver& driver;
    BotStrategy strategy;
    unsigned onlyLocation = 0;
    std::map<int, int> losses; // by contract id
    std::vector<std::string> unknown;
    std::string stopped;
    int contractsPlayed = 0;
};
