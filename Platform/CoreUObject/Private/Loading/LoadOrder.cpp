/*
 * Orders nodes so that dependencies come first, using Tarjan's algorithm for strongly connected
 * components. DependencyOrder starts a depth-first visit at each node not yet reached, and the
 * visits share one numbering, one stack and one result. A component is appended when it closes,
 * which is after those it depends on, so the result needs no reversal.
 */
#include "Loading/LoadOrder.h"

namespace UE::CoreUObject::Loading
{
	namespace
	{
		// Strongly connected components: each is complete once its first-visited node finishes,
		// and every component it depends on is complete before it.
		struct FComponentFinder
		{
			explicit FComponentFinder(const TArray<TArray<int32>>& InDependencies)
				: Dependencies(InDependencies)
			{
				IndexOf.Init(INDEX_NONE, Dependencies.Num());
				LowLink.Init(0, Dependencies.Num());
				OnStack.Init(false, Dependencies.Num());
			}

			void Visit(int32 Node)
			{
				IndexOf[Node] = LowLink[Node] = Counter++;
				Stack.Add(Node);
				OnStack[Node] = true;
				for (const int32 Next : Dependencies[Node])
				{
					if (IndexOf[Next] == INDEX_NONE)
					{
						Visit(Next);
						LowLink[Node] = FMath::Min(LowLink[Node], LowLink[Next]);
					}
					else if (OnStack[Next])
					{
						// A visited node that is off the stack belongs to a finished component and
						// must not pull this one into it.
						LowLink[Node] = FMath::Min(LowLink[Node], IndexOf[Next]);
					}
				}
				// Only the first-visited node of a component keeps its own index. If 0 and 1
				// depend on each other, node 1 drops to LowLink 0 and returns here; node 0 then
				// closes both.
				if (LowLink[Node] != IndexOf[Node])
				{
					return;
				}
				TArray<int32> Component;
				int32 Member = INDEX_NONE;
				do
				{
					Member = Stack.Pop();
					OnStack[Member] = false;
					Component.Add(Member);
				} while (Member != Node);
				// Nodes leave the stack in reverse order of visiting.
				Component.Sort();
				Order.Append(Component);
			}

			const TArray<TArray<int32>>& Dependencies;
			TArray<int32> IndexOf;
			TArray<int32> LowLink;
			TArray<bool> OnStack;
			TArray<int32> Stack;
			TArray<int32> Order;
			int32 Counter = 0;
		};
	}

	TArray<int32> DependencyOrder(const TArray<TArray<int32>>& Dependencies)
	{
		FComponentFinder Finder(Dependencies);
		for (int32 Node = 0; Node < Dependencies.Num(); ++Node)
		{
			if (Finder.IndexOf[Node] == INDEX_NONE)
			{
				Finder.Visit(Node);
			}
		}
		return Finder.Order;
	}
}
