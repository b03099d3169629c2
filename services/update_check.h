// The update check: fetch and verify the update database, keep what it says for this
// process, and list the appliance software versions on offer.
#pragma once

#include <vector>

#include "services/update_database.h"

namespace orl {

// What the appliance is offered: an appliance-software entry of the update database.
struct UpdateOffer {
  TVersion version;
  // The entry's visibility when it is 400 or more; else 400 when the serial number occurs
  // in the entry's serial numbers, the visibility when not.
  uint32_t state = 0;
  WideString changelog;
};

// The state of an entry for this appliance (see UpdateOffer::state). An empty serial
// number occurs nowhere.
uint32_t OfferState(const TTarnEntry& entry, const AnsiString& serial);

// Fetches "tarnUpdate/TarnUpdateDB.dat" to "TarnUpdateDB.dat" in the installation folder
// (by way of "TarnUpdateDB.dat.new", which replaces it only once verified, so that a
// failed or unverifiable download keeps the last verified copy),
// verifies it with the update key and parses it; a verified database becomes the
// process's update state (its entries and the updater digest). True, with *offers in file
// order, when it holds at least one appliance-software entry. Otherwise false and *offers
// empty; the file is deleted when the verified database offers nothing.
bool CheckForUpdates(const AnsiString& serial, std::vector<UpdateOffer>* offers);

// The expected updater MD5 of the last database parsed in this process; empty when none.
Bytes ExpectedUpdaterDigest();

// Forgets the process's update state. Tests only.
void ResetUpdateStateForTesting();

}  // namespace orl
