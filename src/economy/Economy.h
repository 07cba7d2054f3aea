#pragma once

#include "economy/EconomyContent.h"

#include <filesystem>
#include <string>

class Node;

// Starts the economy of a run under `parent` (the persistent root, so it lives across scenes):
// reads the economy's content below `root`, then makes the garbage catalogue and the storage
// with every plant under it. The storage loads its record at once; plants deliver what finished
// while the game was closed on the first frame. False, with the message naming file and field,
// when the content is bad; nothing is made then. A second call does nothing.
bool CreateEconomy(Node& parent, const std::filesystem::path& root, std::string& error);

// The content read by CreateEconomy (the tools of the locations come from it); null before.
[[nodiscard]] const EconomyContent* EconomyTables();
