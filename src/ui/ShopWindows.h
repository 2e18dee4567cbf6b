#pragma once

// Registers the reward windows (shop, exchange, sign-in, piggy bank, supply station, time box,
// score reward) and the desktop's advertisement and consent windows, with their child paths
// and the openers that show each one by name.
void registerShopWindows();
