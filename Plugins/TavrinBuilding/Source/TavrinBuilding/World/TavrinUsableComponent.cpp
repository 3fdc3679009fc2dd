#include "World/TavrinUsableComponent.h"

#include "Data/TavrinPieceActor.h"

// The piece actor's prompt and use are native events, called through their reflected wrappers so
// that a script override is what answers.
bool UTavrinUsableComponent::SorvaneGetInteraction(APawn* Interactor, FText& Prompt)
{
	const ATavrinPieceActor* Piece = Cast<ATavrinPieceActor>(GetOwner());
	if (!Piece)
	{
		return false;
	}
	return Piece->CanUse(Interactor, Prompt);
}

void UTavrinUsableComponent::SorvaneInteract(APawn* Interactor)
{
	ATavrinPieceActor* Piece = Cast<ATavrinPieceActor>(GetOwner());
	if (!Piece || !Piece->HasAuthority())
	{
		return;
	}
	FText Prompt;
	if (Piece->CanUse(Interactor, Prompt))
	{
		Piece->Use(Interactor);
	}
}
