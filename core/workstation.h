#pragma once

#include <QString>

// Who works where, as told to the other computers on a shared program
// folder. Tests that play several computers on one machine name them with
// NK_RACUNALO and NK_KORISNIK.
QString thisComputer();
QString thisUser();
