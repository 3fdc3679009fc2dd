/*
 * Turns delegate broadcasts into arrays that a caller can poll. Each Listen call binds one handler
 * to one delegate, and the handler appends one entry per broadcast, so array order is arrival
 * order and a growing count shows that something new came in. Nothing is heard before the matching
 * Listen call, and nothing here removes entries.
 */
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

void UTavrinDemoRequestLog::ListenToLockResults(UTavrinBuilderComponent* Builder)
{
	if (Builder)
	{
		Builder->OnLockResult.AddDynamic(this, &UTavrinDemoRequestLog::HandleLockResult);
	}
}

void UTavrinDemoRequestLog::ListenToWardResults(UTavrinBuilderComponent* Builder)
{
	if (Builder)
	{
		Builder->OnWardResult.AddDynamic(this, &UTavrinDemoRequestLog::HandleWardResult);
	}
}

void UTavrinDemoRequestLog::ListenToPlacements(UTavrinBuildingSubsystem* Subsystem)
{
	if (Subsystem)
	{
		Subsystem->OnPiecePlaced.AddDynamic(this, &UTavrinDemoRequestLog::HandlePiecePlaced);
	}
}

// FRequester::Request polls the length of Answers, so a broadcast must add an entry whatever its
// result is.
void UTavrinDemoRequestLog::HandleActionResult(ETavrinAction Action, ETavrinResult Result, UTavrinPieceDefinition* Piece)
{
	FAnswer& Answer = Answers.AddDefaulted_GetRef();
	Answer.Action = Action;
	Answer.Result = Result;
	Answer.Piece = Piece;
}

void UTavrinDemoRequestLog::HandleLockResult(UTavrinCodeLockComponent* /*Lock*/, ETavrinLockAction /*Action*/, ETavrinLockResult Result, float LockoutSeconds)
{
	FLockAnswer& Answer = LockAnswers.AddDefaulted_GetRef();
	Answer.Result = Result;
	Answer.LockoutSeconds = LockoutSeconds;
}

void UTavrinDemoRequestLog::HandleWardResult(ETavrinWardAction /*Action*/, ETavrinResult Result)
{
	WardAnswers.Add(Result);
}

// The newest entry is what FRequester reads back as its last building and piece id.
void UTavrinDemoRequestLog::HandlePiecePlaced(ATavrinBuilding* Building, int32 PieceId, AController* /*Instigator*/)
{
	FPlaced& Entry = Placed.AddDefaulted_GetRef();
	Entry.Building = Building;
	Entry.PieceId = PieceId;
}
