#pragma once
// check_quillory: quillory's scan behind the Nagios plugin interface.

// The whole run, from the process's argument vector: prints the plugin's output and returns
// its state, 0 OK, 2 CRITICAL or 3 UNKNOWN. A scan that outlives its time-out is left behind:
// the output is printed and the process ends at once with 3.
int RunPlugin();
