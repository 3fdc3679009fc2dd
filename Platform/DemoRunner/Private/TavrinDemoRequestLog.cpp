#include "TavrinDemoRequestLog.h"

#include "Player/TavrinBuilderComponent.h"
#include "World/TavrinBuildingSubsystem.h"

void UTavrinDemoRequestLog::ListenToBuilder(UTavrinBuilderComponent* Builder)
{
	if (Builder)
	{
		Builder->OnActionResult.AddDynamic(this, &UTavrinDemoRequestLog::HandleActionResult);
	}
}

void UTavrinDemoRequestLog::ListenToPlacements(UTavrinBuildingSubsystem* Subsystem)
{
	if (Subsystem)
	{
		Subsystem->OnPiecePlaced.AddDynamic(this, &UTavrinDemoRequestLog::HandlePiecePlaced);
	}
}

void UTavrinDemoRequestLog::HandleActionResult(ETavrinAction Action, ETavrinResult Result, UTavrinPieceDefinition* Piece)
{
	FAnswer& Answer = Answers.AddDefaulted_GetRef();
	Answer.Action = Action;
	Answer.Result = Result;
	Answer.Piece = Piece;
}

void UTavrinDemoRequestLog::HandlePiecePlaced(ATavrinBuilding* Building, int32 PieceId, AController* /*Instigator*/)
{
	FPlaced& Entry = Placed.AddDefaulted_GetRef();
	Entry.Building = Building;
	Entry.PieceId = PieceId;
}
