# Every target of ours gets the same strict warnings; third-party headers come in as SYSTEM.
add_library(tortivo_warnings INTERFACE)
target_compile_options(tortivo_warnings INTERFACE -Wall -Wextra -Wpedantic)
