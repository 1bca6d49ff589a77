// Hosts the journeys' shared precompiled header; the program itself runs
// no test.
