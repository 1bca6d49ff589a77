// qh_layer_check --root <tree> --libraries <table> --known <baseline>
// Run by test_layers (cmake/check_layers.cmake); exits 1 when a rule breaks.
#include "layer_rules.h"

#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    qh::layers::Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--root")
            options.root = argv[i + 1];
        else if (flag == "--libraries")
            options.libraries = argv[i + 1];
        else if (flag == "--known")
            options.known = argv[i + 1];
    }
    if (options.root.empty() || options.libraries.empty() || options.known.empty()) {
        std::cerr << "usage: qh_layer_check --root <tree> --libraries <table> --known <baseline>\n";
        return 2;
    }
    return qh::layers::check(options, std::cout) ? 0 : 1;
}
