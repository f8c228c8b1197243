// Writes the coefficient tables of the hexagonal plan (see hex_tables_gen.h).
// Usage: gen_hex_tables <output.cpp>
#include "hex_tables_gen.h"

#include <cstdio>

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_hex_tables <output.cpp>\n");
        return 2;
    }
    const std::string out = hex_tables_gen::TablesSource();
    FILE *fp = std::fopen(argv[1], "w");
    if (!fp || std::fputs(out.c_str(), fp) < 0 || std::fclose(fp) != 0) {
        std::fprintf(stderr, "gen_hex_tables: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
