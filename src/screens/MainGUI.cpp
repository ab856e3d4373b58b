/*
 * Publishes the screen through G::O, where a later one replaces it.
 */
#include "screens/MainGUI.h"

#include "frame/G.h"
#include "frame/Global.h"

void MainGUI::Start() {
    if (G::O) {
        G::O->mainGUI = this;
    }
}
