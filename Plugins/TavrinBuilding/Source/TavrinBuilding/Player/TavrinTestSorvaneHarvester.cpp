/*
 * Holds a tool value set from outside and answers with a copy of it.
 */
#include "Player/TavrinTestSorvaneHarvester.h"

UTavrinTestSorvaneHarvester::UTavrinTestSorvaneHarvester()
{
	PrimaryComponentTick.bCanEverTick = false;
}

FTavrinTestHarvesterTool UTavrinTestSorvaneHarvester::GetCurrentTool() const
{
	return CurrentTool;
}
