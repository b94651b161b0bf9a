// Prints the argument vector that the platform layer captured, one a line.

#include <stdio.h>

#include "platform/Crt.h"

int main() {
    printf("%d\n", __argc);
    for (int i = 1; i < __argc; ++i)
        printf("[%s]\n", __argv[i]);
    return 0;
}
