TEXT = {
    'UI_Ad_Label': '광고',
    'UI_Ad_Slogan': '매주 새 스테이지! 분대를 데려오세요!',
    'UI_Ad_Reward_In': '{0:d}초 후 보상',
    'UI_Ad_Ends_In': '{0:d}초 후 종료',
    'UI_Ad_Rewarded': '보상 획득!',
    'UI_Ad_Close': '닫기',
    'UI_Ad_Loading': '불러오는 중…',
    'UI_Consent_Title': '개인정보 보호',
    'UI_Consent_Des': '무료 보상은 광고로 제공됩니다. 두 질문에 모두 답해 주세요.',
    'UI_Consent_Policy': '개인정보 처리방침과 그 변경에 동의합니다.',
    'UI_Consent_Notice': '광고 안내에 동의합니다.',
    'UI_Consent_OK': '확인',
}
