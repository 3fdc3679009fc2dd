// The project being run: its .uproject descriptor and the modules it lists.
#pragma once

#include "HAL/Platform.h"
#include "ProjectDescriptor.h"

class IProjectManager
{
public:
	virtual ~IProjectManager() = default;

	static CORE_API IProjectManager& Get();

	/** Reads FPaths::GetProjectFilePath(); false (with the reason) when it cannot be read. */
	virtual bool LoadProjectFile(const FString& ProjectFile, FString& OutFailReason) = 0;

	/** The descriptor read last, or nullptr when none was. */
	virtual const FProjectDescriptor* GetCurrentProject() const = 0;

	/** Loads the project's modules of one loading phase; false if one of them is not linked. */
	virtual bool LoadModulesForProject(ELoadingPhase::Type LoadingPhase) = 0;

	/** Forgets the descriptor (the launcher's Exit). */
	virtual void Reset() = 0;
};
