/*
 * Declares an empty window class in the header wiring_includes watches.
 */
#pragma once

class AppMainWindow
{
};
