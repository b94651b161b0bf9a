# Sourced by the scripts that run the command-line tests on programs of their own: the tests that
# preload a library into the program (read errors, a clock, a rotation at the open), which a static
# program never loads, so that they run only on the programs that load shared libraries.
preloading_tests='^Cli\.(AReadErrorAnywhereInTheLogIsAFailure|ReadErrorsAreToldInTheProgramsOwnWords|ARotationBetweenLookUpAndOpenIsWalkedFromTheNewLogsBottom|DateMacrosExpandFromTheLocalDate|PluginAnswersWhenAReadHangsPastItsTimeOut|PluginWritesItsMetricsWhenAReadHangs|LogsCutWhileScannedEndInAVerdict)$'
