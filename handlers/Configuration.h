// The port sections of configuration files: what a save writes of each port
// and what a load hands to the setters. The caller owns the file, its header
// and the status codes, and holds the applet lock and the lock of the
// parameter information (setters change limits and access).
#pragma once

#include "handlers/Port.h"
#include "persistence/ConfigFileParser.h"

namespace qvex::handlers {

// Writes one section per port, one line per key of the applet's key list,
// each value as the port's getter gives it; a key whose getter fails is
// left out.
void saveConfiguration(Context& context, Fg_ConfigFileParser& parser);

// Reads every key of every port; false, with nothing changed, when a key is
// missing from its port's section or holds no number of its type. Then each
// port takes the values its setters take (see Configuration.cpp).
bool loadConfiguration(Context& context, Fg_ConfigFileParser& parser);

}  // namespace qvex::handlers
