#pragma once

namespace world {

/// The sponsor card shown in a rewarded video's place: its own canvas over every other one, a
/// full-screen panel "sponsorCard" with a title, the countdown "sponsorCountdownText" and a
/// close button "sponsorCloseButton" that ends the card early without the reward. A
/// game::SponsorCardView on the canvas keeps the panel in step with the active service.
void BuildSponsorCard();

}  // namespace world
