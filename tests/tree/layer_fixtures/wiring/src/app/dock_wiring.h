// Wiring reaches the window through what it is handed.
#pragma once
