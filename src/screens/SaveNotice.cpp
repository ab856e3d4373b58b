#include "screens/SaveNotice.h"

#include "data/SaveProblem.h"

void SaveNotice::Start() {
    Update();
}

void SaveNotice::Update() {
    if (SaveProblem::text().empty() || !notice) {
        return;
    }
    notice->SetActive(true);
    // Once shown it stays for the scene: a problem is never taken back.
    SetEnabled(false);
}
