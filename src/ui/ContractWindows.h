#pragma once

// Ties the contract loop to the GUI manager: the level-up steps go into its two queues, the map
// plays its map-start queue, and the level-up reward, new-kind and storage-full windows open as
// its popups. Call once after the GUI manager exists.
class ContractWindows {
  public:
    static void Install();
};
