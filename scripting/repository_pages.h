// Loading the repository's pages into an HTML window with the vendor
// time-out instead of the toolkit's own minutes-long wait.
#pragma once

// Registers, once per run, the internet file-system handler that HTML
// windows load "http://" addresses through.
void RegisterRepositoryPageHandler();
